#include "platform/db/backend.h"

namespace db {

Value Result::cellValue(const Cell &c) const
{
    switch (c.type) {
    case Value::Type::Null:
        return Value::null();
    case Value::Type::Integer:
        return Value(c.i);
    case Value::Type::Double:
        return Value(c.d);
    case Value::Type::Date:
        return Value(QDateTime::fromMSecsSinceEpoch(c.i));
    case Value::Type::Decimal:
        return Value::decimal(QString::fromUtf8(m_text.data() + c.i, qsizetype(c.len)));
    case Value::Type::Text:
        return Value(QString::fromUtf8(m_text.data() + c.i, qsizetype(c.len)));
    case Value::Type::Empty:
        break;
    }
    return Value();
}

void Result::addValue(const Value &v)
{
    switch (v.type()) {
    case Value::Type::Null:
    case Value::Type::Empty:
        addNull();
        break;
    case Value::Type::Integer:
        addInteger(v.toLongLong());
        break;
    case Value::Type::Double:
        addDouble(v.toDouble());
        break;
    case Value::Type::Date:
        addDate(v.toDateTime().toMSecsSinceEpoch());
        break;
    case Value::Type::Decimal: {
        const QByteArray b = v.toString().toUtf8();
        addDecimal(b);
        break;
    }
    case Value::Type::Text: {
        const QByteArray b = v.toString().toUtf8();
        addText(b.constData(), size_t(b.size()));
        break;
    }
    }
}

} // namespace db
