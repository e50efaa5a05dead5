/*
 * A grid widget: fpSpread holds the Sheet and wraps a SpreadView (a QTableView) over a SpreadModel
 * that reads that sheet, with a CellDelegate that paints cells and makes editors, and header
 * classes that paint the sheet's header rows, numbered from kHeaderBase up. Setters act on the
 * cursor cell, or in block mode on each cell of the cursor block, and changes end in cellsChanged
 * or repaintAll, which wait while drawing is off. Widths are kept in characters and heights in
 * points, turned into pixels with the sizer's zoom. An edit runs startEdit, the editor,
 * setModelData, SpreadModel::setData and userEdited, which checks the value and emits Change.
 */
#include "platform/spread/fpspread.h"

#include "platform/spread/colour.h"

#include "platform/forms/fonts.h"
#include "platform/forms/sizer.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QScroller>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QValidator>

#include <cmath>

namespace spread {

namespace {

// Header row h is numbered kHeaderBase + h, so the first is -1000; callers may also name the last
// header row as row 0 and the row-header column as column kHeaderBase, which the methods below
// turn into column 0.
constexpr int kHeaderBase = -1000;
// The background of a cell with no colour of its own; stored colours read 0x00BBGGRR, so this is
// white.
constexpr quint32 kWhite = 0xFFFFFFu;
const QColor kActiveMark(0, 90, 200);          // frame of the active cell and row
const QColor kActiveHeader(0, 110, 220);       // row-header cell of the active row

QString headerLines(QString s)
{
    // CR LF becomes one break before lone CRs are changed, or each CR LF would give two line
    // breaks.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    return s;
}

Qt::Alignment alignmentOf(int h, int v)
{
    // Horizontal 1 is right, 2 centre, anything else left; vertical 1 is bottom, 2 centre,
    // anything else top.
    Qt::Alignment a = h == 1 ? Qt::AlignRight : h == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    a |= v == 1 ? Qt::AlignBottom : v == 2 ? Qt::AlignVCenter : Qt::AlignTop;
    return a;
}

// Border setting of one side: colour in the low 32 bits, style above.
struct Border {
    bool set = false;
    QColor colour;
    int style = 0;
};

Border borderOf(const Sheet &sheet, Attr side, int col, int row)
{
    const QVariant v = sheet.attr(side, col, row);
    // A side with no setting is drawn in the grid colour, see drawBorderLine.
    if (!v.isValid())
        return {};
    const qulonglong packed = v.toULongLong();
    // SetCellBorder packs the colour and the style this way.
    return {true, toQColor(quint32(packed & 0xFFFFFFFFu)), int(packed >> 32)};
}

void drawBorderLine(QPainter *p, const Border &b, const QColor &grid, QPoint from, QPoint to)
{
    // Style 6 draws nothing, not even the grid line; an unset side draws a solid line in the grid
    // colour, styles 2 to 5 are dashed or dotted and other styles solid.
    if (b.set && b.style == 6)
        return;    // blank
    QPen pen(b.set ? b.colour : grid);
    pen.setWidth(1);
    if (b.set)
        pen.setStyle(b.style == 2 ? Qt::DashLine : b.style == 3 ? Qt::DotLine
                     : b.style == 4 ? Qt::DashDotLine : b.style == 5 ? Qt::DashDotDotLine : Qt::SolidLine);
    p->setPen(pen);
    p->drawLine(from, to);
}

struct FontKey {
    QString name;
    double size;
    bool bold;
    bool operator==(const FontKey &o) const { return size == o.size && bold == o.bold && name == o.name; }
};
// Found by QHash through argument-dependent lookup, FontKey being in this namespace.
size_t qHash(const FontKey &k, size_t seed = 0) { return qHashMulti(seed, k.name, k.size, k.bold); }

class FontCache
{
public:
    const QFont &get(const QString &name, double size, bool bold)
    {
        // An empty name falls back to Arial and a size of zero or less to 10 points when the font
        // is made, but the key keeps the values as asked, so both spellings get entries of their
        // own.
        FontKey key{name, size, bold};
        auto it = m_fonts.find(key);
        if (it == m_fonts.end()) {
            // With the Hangul face behind the named one, so that Hangul takes the cell's weight.
            it = m_fonts.insert(key, forms::designFont(name.isEmpty() ? QStringLiteral("Arial") : name,
                                                       size > 0 ? size : 10.0, bold));
        }
        return *it;
    }

private:
    QHash<FontKey, QFont> m_fonts;
};

FontCache &fonts()
{
    // One cache for every grid in the process, made on first use and never emptied.
    static FontCache cache;
    return cache;
}

// A cell's font, scaled as the screen's sizer scales the fonts of its controls.
const QFont &fontOf(const fpSpread &s, int col, int row)
{
    const Sheet &sheet = s.sheet();
    // A cell with no size of its own uses 10 points, then the sizer's font scale applies: 10
    // points at a scale of 1.5 asks the cache for 15.
    const double size = sheet.attr(Attr::FontSize, col, row).toDouble();
    return fonts().get(sheet.attr(Attr::FontName, col, row).toString(), (size > 0 ? size : 10.0) * s.zoomFont(),
                       sheet.attr(Attr::FontBold, col, row).toBool());
}

// Paints a header cell (a column-header cell or a row-header cell).
void paintHeaderCell(QPainter *p, const fpSpread &s, const QRect &r, int col, int row, bool active)
{
    const Sheet &sheet = s.sheet();
    const QVariant back = sheet.attr(Attr::BackColor, col, row);
    const QVariant fore = sheet.attr(Attr::ForeColor, col, row);
    // The active row's header cell is filled with kActiveHeader and gets white text; other header
    // cells use their own colours or the grid's shadow colours.
    p->fillRect(r, active ? kActiveHeader : toQColor(back.isValid() ? back.toUInt() : s.ShadowColor()));
    p->setPen(toQColor(s.ShadowDark()));
    // Right and bottom edges only; the neighbouring header cells draw the others.
    p->drawLine(r.topRight(), r.bottomRight());
    p->drawLine(r.bottomLeft(), r.bottomRight());
    p->setFont(fontOf(s, col, row));
    p->setPen(active ? QColor(Qt::white) : toQColor(fore.isValid() ? fore.toUInt() : s.ShadowText()));
    p->drawText(r.adjusted(3, 1, -3, -1), Qt::AlignCenter | Qt::TextWordWrap,
                headerLines(sheet.text(col, row)));
}

// Whether a key's text is typing: any text with a character other than control characters. The
// text is taken by code points, so a character outside the Basic Multilingual Plane (a surrogate
// pair), a private-use or a format character types itself like any letter; keys that carry only
// control characters (Backspace, Escape, NUL) do not.
bool startsTyping(const QString &text)
{
    for (const char32_t cp : text.toUcs4())
        if (QChar::category(cp) != QChar::Other_Control)
            return true;
    return false;
}

// The editor's length limit counts UTF-16 units and may cut a character outside the Basic
// Multilingual Plane in half; half a pair is no text, so it is dropped instead of kept.
class WholeCharacters : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override
    {
        // A high surrogate followed by a low one is a whole character and both are passed over;
        // any other surrogate unit is removed. A limit of 3 on "ab" plus a two-unit character
        // leaves "ab" and a lone high unit, which goes, leaving "ab".
        for (qsizetype i = 0; i < input.size(); ++i) {
            const bool pairs = input.at(i).isHighSurrogate() && i + 1 < input.size() && input.at(i + 1).isLowSurrogate();
            if (pairs) {
                ++i;
            } else if (input.at(i).isSurrogate()) {
                // The decrement makes the loop look at the same index again after the removal; the
                // cursor moves back one when it stood after the removed unit.
                input.remove(i--, 1);
                if (pos > i + 1)
                    --pos;
            }
        }
        // Always Acceptable, the input having been repaired in place.
        return Acceptable;
    }
};

} // namespace

// ---- model ---------------------------------------------------------------------------------

class SpreadModel : public QAbstractTableModel
{
public:
    // The row and column counts are the model's own and change only through setRows, setCols and
    // moveRows, which send the begin and end notices the view needs.
    explicit SpreadModel(fpSpread *owner) : QAbstractTableModel(owner), m_s(owner) {}

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_cols; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        // The model is zero-based and the sheet one-based; display and edit roles both give the
        // cell's shown text.
        return m_s->m_sheet.text(index.column() + 1, index.row() + 1);
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        // Column headers take the text of sheet row 0, row headers the value of column 0 of each
        // row.
        return o == Qt::Horizontal ? m_s->m_sheet.text(section + 1, 0) : m_s->m_sheet.value(0, section + 1);
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (m_s->cellEditable(index.column() + 1, index.row() + 1))
            f |= Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole)
            return false;
        // Returns true even when userEdited refuses the text, which then leaves the cell as it
        // was.
        m_s->userEdited(index.column() + 1, index.row() + 1, value.toString());
        return true;
    }

    // Row and column counts follow the sheet through these, so the headers keep their sizes
    // and hidden sections in step with moved rows.
    void setRows(int rows)
    {
        // Grows and shrinks at the end; fpSpread grows the sheet before calling this and shrinks
        // it after, so data never asks for a row the sheet lacks.
        if (rows > m_rows) {
            beginInsertRows({}, m_rows, rows - 1);
            m_rows = rows;
            endInsertRows();
        } else if (rows < m_rows) {
            beginRemoveRows({}, rows, m_rows - 1);
            m_rows = rows;
            endRemoveRows();
        }
    }
    void setCols(int cols)
    {
        if (cols > m_cols) {
            beginInsertColumns({}, m_cols, cols - 1);
            m_cols = cols;
            endInsertColumns();
        } else if (cols < m_cols) {
            beginRemoveColumns({}, cols, m_cols - 1);
            m_cols = cols;
            endRemoveColumns();
        }
    }
    // Rows [row, row+count) open up (insert) or close (delete) with the count unchanged.
    template <typename Fn> void moveRows(int row, int count, bool insert, Fn change)
    {
        // The count is the same at the end. An insert first removes count rows from the end, then
        // inserts count rows at row with the sheet change in between; a delete removes at row and
        // adds at the end, so header sections move with their rows, sizes and hidden flags
        // included. For 10 rows and an insert of 2 at row 3, zero-based rows 8 and 9 go and rows 2
        // and 3 come in.
        const int first = row - 1;
        if (insert) {
            beginRemoveRows({}, m_rows - count, m_rows - 1);
            m_rows -= count;
            endRemoveRows();
            beginInsertRows({}, first, first + count - 1);
            change();
            m_rows += count;
            endInsertRows();
        } else {
            beginRemoveRows({}, first, first + count - 1);
            change();
            m_rows -= count;
            endRemoveRows();
            beginInsertRows({}, m_rows, m_rows + count - 1);
            m_rows += count;
            endInsertRows();
        }
    }

private:
    fpSpread *m_s;
    int m_rows = 0, m_cols = 0;
};

// ---- cell painting and editors -------------------------------------------------------------

class CellDelegate : public QStyledItemDelegate
{
public:
    explicit CellDelegate(fpSpread *owner) : QStyledItemDelegate(owner), m_s(owner) {}

    void paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &opt, const QModelIndex &) const override
    {
        // One pixel in from each side, so the cell's border lines stay visible around the editor.
        editor->setGeometry(opt.rect.adjusted(1, 1, -1, -1));
    }
    bool eventFilter(QObject *o, QEvent *e) override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override
    {
        // Clearing m_editor here makes editor() report that no edit is open.
        if (editor == m_editor)
            m_editor = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    QWidget *editor() const { return m_editor; }
    int editCol() const { return m_editCol; }
    int editRow() const { return m_editRow; }

private:
    fpSpread *m_s;
    // Mutable because createEditor and destroyEditor are const in the base class; the QPointer
    // also turns null if the editor is deleted by other means.
    mutable QPointer<QWidget> m_editor;
    // The one-based cell of the last editor made; SetText compares its writes against it.
    mutable int m_editCol = 0, m_editRow = 0;
};

void CellDelegate::paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &index) const
{
    const Sheet &sheet = m_s->m_sheet;
    const int col = index.column() + 1, row = index.row() + 1;
    const QRect r = opt.rect;
    const int type = sheet.cellType(col, row);
    // The lock only counts while the grid is protected.
    const bool locked = sheet.attr(Attr::Lock, col, row).toBool() && m_s->m_protect;

    int backLevel = 0, foreLevel = 0;
    const QVariant back = sheet.attr(Attr::BackColor, col, row, &backLevel);
    const QVariant fore = sheet.attr(Attr::ForeColor, col, row, &foreLevel);
    QColor backC = toQColor(back.isValid() ? back.toUInt() : kWhite);
    QColor foreC = toQColor(fore.isValid() ? fore.toUInt() : 0u);
    // For a locked cell, a colour found at level 0 or 1 of the attribute lookup gives way to the
    // grid's lock colour, unless that lock colour names a system colour.
    if (locked) {
        if (backLevel <= 1 && !isSystemColour(m_s->m_lockBack))
            backC = toQColor(m_s->m_lockBack);
        if (foreLevel <= 1 && !isSystemColour(m_s->m_lockFore))
            foreC = toQColor(m_s->m_lockFore);
    }
    p->fillRect(r, backC);

    const bool activeRow = row == m_s->m_activeRow;
    // Operation modes from 2 up are row mode: the active row's tint is stronger there (alpha 150
    // against 70) and the cell frame is left out.
    const bool rowMode = m_s->m_operationMode >= 2;
    if (activeRow) {
        QColor mark = toQColor(m_s->m_selBack);
        mark.setAlpha(rowMode ? 150 : 70);
        p->fillRect(r, mark);
    }

    // Merged runs of equal values show their text once.
    const QString value = sheet.value(col, row);
    // With column merging on, a cell whose non-empty value equals the one above shows no text; row
    // merging does the same with the cell to the left, so only the first cell of each run draws
    // its text.
    const bool colMerged = row > 1 && sheet.attr(Attr::ColMerge, col, -1).toInt() != 0
        && !value.isEmpty() && sheet.value(col, row - 1) == value;
    const bool rowMerged = col > 1 && sheet.attr(Attr::RowMerge, -1, row).toInt() != 0
        && !value.isEmpty() && sheet.value(col - 1, row) == value;

    const QRect inner = r.adjusted(3, 1, -3, -1);
    p->setFont(fontOf(*m_s, col, row));
    const Qt::Alignment align = alignmentOf(sheet.attr(Attr::HAlign, col, row).toInt(),
                                            sheet.attr(Attr::VAlign, col, row).toInt());
    if (type == CellTypeButton) {
        QStyleOptionButton b;
        b.rect = r.adjusted(2, 2, -2, -2);
        b.text = sheet.attr(Attr::ButtonText, col, row).toString();
        b.state = QStyle::State_Enabled | QStyle::State_Raised;
        // The sunken look lasts while m_pressedButtonCol and m_pressedButtonRow name this cell;
        // SpreadView::cancelPress resets them.
        if (m_s->m_pressedButtonCol == col && m_s->m_pressedButtonRow == row)
            b.state |= QStyle::State_Sunken;
        b.palette = opt.palette;
        b.palette.setColor(QPalette::ButtonText, foreC);
        b.fontMetrics = QFontMetrics(p->font());
        QApplication::style()->drawControl(QStyle::CE_PushButton, &b, p, opt.widget);
    } else if (type == CellTypeCheckBox) {
        QStyleOptionButton b;
        // A square of at most 28 pixels and 4 less than the cell's shorter side, centred; checked
        // when the value is "1".
        const int side = std::min({r.height() - 4, r.width() - 4, 28});
        b.rect = QRect(0, 0, side, side);
        b.rect.moveCenter(r.center());
        b.state = QStyle::State_Enabled | (value == u"1" ? QStyle::State_On : QStyle::State_Off);
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &b, p, opt.widget);
    } else if (type == CellTypePicture || type == CellTypePic) {
        const QPixmap pic = sheet.attr(Attr::Picture, col, row).value<QPixmap>();
        if (!pic.isNull()) {
            // Stretch fills the cell less a pixel each side, whatever the picture's proportions.
            if (sheet.attr(Attr::PictStretch, col, row).toBool()) {
                p->drawPixmap(r.adjusted(1, 1, -1, -1), pic);
            } else {
                // Fitted to the cell keeping its proportions, never enlarged beyond its own size,
                // then centred.
                const QSize sz = pic.size().scaled(r.size() - QSize(2, 2), Qt::KeepAspectRatio).boundedTo(pic.size());
                QRect target(QPoint(), sz);
                target.moveCenter(r.center());
                p->drawPixmap(target, pic);
            }
        }
    } else if (!colMerged && !rowMerged) {
        p->setPen(foreC);
        const bool wrap = sheet.attr(Attr::MultiLine, col, row).toBool();
        const QString text = sheet.text(col, row);
        // Multi-line text wraps at words and at its own line ends; single-line text is cut with an
        // ellipsis to the inner width plus two pixels.
        if (wrap)
            p->drawText(inner, int(align) | Qt::TextWordWrap, headerLines(text));
        else
            p->drawText(inner, int(align), p->fontMetrics().elidedText(text, Qt::ElideRight, inner.width() + 2));
        // The drop arrow is a square of the row height, up to 24 pixels, at the cell's right;
        // locked cells show none.
        if (type == CellTypeComboBox && !locked) {
            QStyleOptionComboBox cb;
            const int w = std::min(r.height(), 24);
            cb.rect = QRect(r.right() - w, r.top() + (r.height() - w) / 2, w, w);
            cb.subControls = QStyle::SC_ComboBoxArrow;
            QApplication::style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &cb, p, opt.widget);
        }
    }

    // Lines: each cell draws its right and bottom edges, and a left or top edge of its own.
    const QColor grid = toQColor(m_s->m_gridColor);
    const Border right = borderOf(sheet, Attr::BorderRight, col, row);
    const Border bottom = borderOf(sheet, Attr::BorderBottom, col, row);
    // The right line is left out only where this cell continues a run merged from the left and the
    // next cell holds the same value too.
    if (!rowMerged || !(col < sheet.maxCols() && sheet.value(col + 1, row) == value))
        drawBorderLine(p, right, grid, r.topRight(), r.bottomRight());
    // The bottom line is left out where column merging is on and the cell below holds the same
    // non-empty value.
    if (!(row < sheet.maxRows() && sheet.attr(Attr::ColMerge, col, -1).toInt() != 0 && !value.isEmpty()
          && sheet.value(col, row + 1) == value))
        drawBorderLine(p, bottom, grid, r.bottomLeft(), r.bottomRight());
    // Every cell already draws its right and bottom lines, so a left or top line is drawn only
    // when set on this cell, away from the first column or row, and only when the neighbour has
    // not set the side they share; the neighbour's setting wins.
    if (const Border left = borderOf(sheet, Attr::BorderLeft, col, row); left.set && col > 1
        && !borderOf(sheet, Attr::BorderRight, col - 1, row).set)
        drawBorderLine(p, left, grid, r.topLeft(), r.bottomLeft());
    if (const Border top = borderOf(sheet, Attr::BorderTop, col, row); top.set && row > 1
        && !borderOf(sheet, Attr::BorderBottom, col, row - 1).set)
        drawBorderLine(p, top, grid, r.topLeft(), r.topRight());

    // The active row is marked along its top and bottom; the active cell gets a frame.
    if (activeRow) {
        // Two-pixel bars at the top and bottom of each cell of the active row; outside row mode
        // the active cell also gets a three-pixel frame.
        p->fillRect(QRect(r.left(), r.top(), r.width(), 2), kActiveMark);
        p->fillRect(QRect(r.left(), r.bottom() - 1, r.width(), 2), kActiveMark);
        if (!rowMode && col == m_s->m_activeCol) {
            QPen pen(kActiveMark, 3);
            pen.setJoinStyle(Qt::MiterJoin);
            p->setPen(pen);
            p->setBrush(Qt::NoBrush);
            p->drawRect(r.adjusted(1, 1, -2, -2));
        }
    }
}

QWidget *CellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const Sheet &sheet = m_s->m_sheet;
    const int col = index.column() + 1, row = index.row() + 1;
    const int type = sheet.cellType(col, row);
    QWidget *w = nullptr;
    if (type == CellTypeComboBox) {
        auto *cb = new QComboBox(parent);
        const QString items = sheet.attr(Attr::ComboList, col, row).toString();
        // The items are the ComboList text split at tabs; an empty list gives an empty box.
        if (!items.isEmpty())
            cb->addItems(items.split(u'\t'));
        w = cb;
    } else {
        auto *le = new QLineEdit(parent);
        le->setFrame(false);
        // The length limit applies only to plain edit cells, and only when above 0.
        if (type == CellTypeEdit) {
            const int maxLen = sheet.attr(Attr::MaxEditLen, col, row).toInt();
            if (maxLen > 0)
                le->setMaxLength(maxLen);
        }
        // Under a length limit, the validator drops a character the limit cut in half.
        le->setValidator(new WholeCharacters(le));
        // Horizontal alignment follows the cell; vertical alignment is always centred.
        le->setAlignment(alignmentOf(sheet.attr(Attr::HAlign, col, row).toInt(), 2));
        w = le;
    }
    w->setFont(fontOf(*m_s, col, row));
    // The delegate sees the editor's keys before the editor does, see eventFilter; const_cast
    // because createEditor is const.
    w->installEventFilter(const_cast<CellDelegate *>(this));
    // Recorded so SetText, closeEditor and EditMode can find the open editor and its cell.
    m_editor = w;
    m_editCol = col;
    m_editRow = row;
    return w;
}

void CellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // A text not in the combo list makes findText give -1, which leaves no item chosen. A line
    // edit is filled only while empty and unmodified, so text startEdit put in is not replaced
    // when the view sets the editor's data again.
    const QString text = m_s->m_sheet.text(index.column() + 1, index.row() + 1);
    if (auto *cb = qobject_cast<QComboBox *>(editor))
        cb->setCurrentIndex(cb->findText(text));
    else if (auto *le = qobject_cast<QLineEdit *>(editor))
        if (le->text().isEmpty() && !le->isModified())
            le->setText(text);
}

void CellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // The text goes through SpreadModel::setData to userEdited, which may refuse it.
    if (auto *cb = qobject_cast<QComboBox *>(editor))
        model->setData(index, cb->currentText(), Qt::EditRole);
    else if (auto *le = qobject_cast<QLineEdit *>(editor))
        model->setData(index, le->text(), Qt::EditRole);
}

bool CellDelegate::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(e);
        // Modifier bits: 1 Shift, 2 Control, 4 Alt, so Control with Shift gives 3.
        const int shift = ((ke->modifiers() & Qt::ShiftModifier) ? 1 : 0)
            | ((ke->modifiers() & Qt::ControlModifier) ? 2 : 0) | ((ke->modifiers() & Qt::AltModifier) ? 4 : 0);
        // KeyDown goes out for every key pressed in the editor, before the grid acts on it.
        Q_EMIT m_s->KeyDown(m_s->keyCodeOf(ke->key()), shift);
        switch (ke->key()) {
        case Qt::Key_Escape:
            // Escape drops what was typed.
            m_s->closeEditor(false);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter commits, then moves down when m_editEnterAction is 2 or right when it is 4;
            // any other value stays on the cell.
            m_s->closeEditor(true);
            if (m_s->m_editEnterAction == 2)
                m_s->moveActive(0, 1);
            else if (m_s->m_editEnterAction == 4)
                m_s->moveActive(1, 0);
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // Without m_processTab, Tab goes on to the base class's handling.
            if (!m_s->m_processTab)
                break;
            m_s->closeEditor(true);
            m_s->moveActive(ke->key() == Qt::Key_Backtab ? -1 : 1, 0);
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Up and Down stay with a combo box so it can change its item, and with any editor
            // while m_arrowsExitEditMode is off.
            if (!m_s->m_arrowsExitEditMode || qobject_cast<QComboBox *>(o))
                break;
            m_s->closeEditor(true);
            m_s->moveActive(0, ke->key() == Qt::Key_Up ? -1 : 1);
            return true;
        default:
            break;
        }
    }
    // Keys not handled above, and all other events, go to the base class.
    return QStyledItemDelegate::eventFilter(o, e);
}

// ---- headers -------------------------------------------------------------------------------

// The column header: one or more header rows, with spans across columns and rows.
class ColumnHeader : public QHeaderView
{
public:
    explicit ColumnHeader(fpSpread *owner) : QHeaderView(Qt::Horizontal), m_s(owner)
    {
        setSectionsClickable(true);
        setHighlightSections(false);
        // A minimum section size of 0 lets a column narrow to nothing.
        setMinimumSectionSize(0);
        setSectionResizeMode(QHeaderView::Interactive);
        setStretchLastSection(false);
    }

    int rowTop(int headerIndex) const
    {
        // The top of a header row is the sum of the pixel heights of the header rows above it;
        // rowTop(headerRows()) is the whole header's height.
        int y = 0;
        for (int h = 0; h < headerIndex; ++h)
            y += m_s->pixelsForHeight(m_s->RowHeight(kHeaderBase + h));
        return y;
    }

protected:
    void paintSection(QPainter *p, const QRect &rect, int logical) const override
    {
        const Sheet &sheet = m_s->m_sheet;
        const int col = logical + 1;
        // Each header row of this column is painted as a cell of its own at its own top.
        for (int h = 0; h < sheet.headerRows(); ++h) {
            const int row = kHeaderBase + h;
            const int hpx = m_s->pixelsForHeight(m_s->RowHeight(row));
            // Every section inside a span paints the whole span with its anchor's colours, font
            // and text, so the span looks the same whichever of its sections is repainted.
            if (const Span *sp = sheet.spanAt(col, row)) {
                // The whole span is drawn from its anchor; cells inside it draw nothing else.
                int x = -1, w = 0;
                // From column 1 even when the span starts in the row-header column; hidden columns
                // add no width, and the left edge is the first shown column's.
                for (int c = std::max(1, sp->col); c < sp->col + sp->cols && c <= sheet.maxCols(); ++c) {
                    if (isSectionHidden(c - 1))
                        continue;
                    if (x < 0)
                        x = sectionViewportPosition(c - 1);
                    w += sectionSize(c - 1);
                }
                int hsum = 0;
                // Only rows within the header rows count toward the span's height.
                for (int rr = sp->row; rr < sp->row + sp->rows && rr < kHeaderBase + sheet.headerRows(); ++rr)
                    hsum += m_s->pixelsForHeight(m_s->RowHeight(rr));
                // A span whose columns are all hidden paints nothing.
                if (x >= 0 && w > 0) {
                    const QRect spanRect(x, rowTop(sp->row - kHeaderBase), w, hsum);
                    paintHeaderCell(p, *m_s, spanRect, sp->col, sp->row, false);
                }
                continue;
            }
            paintHeaderCell(p, *m_s, QRect(rect.x(), rowTop(h), rect.width(), hpx), col, row, false);
        }
    }

    // As high as all header rows together.
    QSize sizeHint() const override { return QSize(QHeaderView::sizeHint().width(), rowTop(m_s->m_sheet.headerRows())); }

private:
    fpSpread *m_s;
};

// The row-header column: the edit marker of every row; the active row is filled.
class RowHeader : public QHeaderView
{
public:
    explicit RowHeader(fpSpread *owner) : QHeaderView(Qt::Vertical), m_s(owner)
    {
        setSectionsClickable(true);
        setHighlightSections(false);
        setMinimumSectionSize(0);
        setSectionResizeMode(QHeaderView::Interactive);
    }

protected:
    void paintSection(QPainter *p, const QRect &rect, int logical) const override
    {
        // Column 0 of each data row, filled when it is the active row.
        paintHeaderCell(p, *m_s, rect, 0, logical + 1, logical + 1 == m_s->m_activeRow);
    }
    // As wide as column 0.
    QSize sizeHint() const override { return QSize(m_s->pixelsForWidth(m_s->ColWidth(0)), 0); }

private:
    fpSpread *m_s;
};

// The header cells of the row-header column, over the markers.
class HeaderCorner : public QWidget
{
public:
    HeaderCorner(fpSpread *owner, QWidget *parent) : QWidget(parent), m_s(owner) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const Sheet &sheet = m_s->m_sheet;
        int y = 0;
        for (int h = 0; h < sheet.headerRows(); ++h) {
            const int row = kHeaderBase + h;
            const int hpx = m_s->pixelsForHeight(m_s->RowHeight(row));
            const Span *sp = sheet.spanAt(0, row);
            // A header row inside a span but not its anchor only moves y on; the anchor row paints
            // the span's height down through its rows, no further than the last header row.
            if (sp && sp->row != row) {
                y += hpx;
                continue;
            }
            int hsum = hpx;
            if (sp)
                for (int rr = row + 1; rr < sp->row + sp->rows && rr < kHeaderBase + sheet.headerRows(); ++rr)
                    hsum += m_s->pixelsForHeight(m_s->RowHeight(rr));
            paintHeaderCell(&p, *m_s, QRect(0, y, width(), hsum), 0, row, false);
            y += hpx;
        }
    }

private:
    fpSpread *m_s;
};

// ---- view ----------------------------------------------------------------------------------

class SpreadView : public QTableView
{
public:
    explicit SpreadView(fpSpread *owner) : QTableView(owner), m_s(owner)
    {
        // A child of the view so it can sit over the corner where the headers meet;
        // updateGeometries places it.
        m_corner = new HeaderCorner(owner, this);
    }

    bool editing() const { return state() == QAbstractItemView::EditingState; }
    void finishEdit(QWidget *editor, bool commit)
    {
        if (!editor)
            return;
        // commitData passes the editor's text through setModelData before closeEditor removes the
        // editor; NoHint keeps the view's current cell.
        if (commit)
            commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    HeaderCorner *corner() const { return m_corner; }

protected:
    void updateGeometries() override
    {
        QTableView::updateGeometries();
        const int fw = frameWidth();
        // Set over the corner where the two headers meet each time the view lays out its headers,
        // and raised above them.
        m_corner->setGeometry(fw, fw, verticalHeader()->width(), horizontalHeader()->height());
        m_corner->raise();
        m_corner->update();
    }

    void mousePressEvent(QMouseEvent *e) override
    {
        // The base class is not called, so a press neither selects nor opens an editor; the press
        // point and cell are kept and the release decides.
        setFocus(Qt::MouseFocusReason);
        m_pressPos = e->position().toPoint();
        m_pressIndex = indexAt(m_pressPos);
        m_pressed = m_pressIndex.isValid();
        if (m_pressed) {
            const int col = m_pressIndex.column() + 1, row = m_pressIndex.row() + 1;
            if (m_s->m_sheet.cellType(col, row) == CellTypeButton && m_s->cellEditable(col, row)) {
                m_s->m_pressedButtonCol = col;
                m_s->m_pressedButtonRow = row;
                viewport()->update(visualRect(m_pressIndex));
            }
        }
        e->accept();
    }

    void mouseMoveEvent(QMouseEvent *e) override
    {
        // A move beyond the drag distance is a scroll for the scroller, not a tap.
        if (m_pressed && (e->position().toPoint() - m_pressPos).manhattanLength() > QApplication::startDragDistance())
            cancelPress();
        e->accept();
    }

    void mouseReleaseEvent(QMouseEvent *e) override
    {
        const QModelIndex at = indexAt(e->position().toPoint());
        // A tap is a release over the pressed cell, within the drag distance of the press point.
        const bool tap = m_pressed && at == m_pressIndex
            && (e->position().toPoint() - m_pressPos).manhattanLength() <= QApplication::startDragDistance();
        cancelPress();
        if (tap)
            m_s->tapCell(at.column() + 1, at.row() + 1);
        e->accept();
    }

    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        const QModelIndex at = indexAt(e->position().toPoint());
        // A double click emits DblClick without moving the active cell.
        if (at.isValid())
            Q_EMIT m_s->DblClick(at.column() + 1, at.row() + 1);
        e->accept();
    }

    void keyPressEvent(QKeyEvent *e) override;

private:
    void cancelPress()
    {
        m_pressed = false;
        // m_pressedButtonCol is -1 when no button shows pressed; a pressed one is cleared and the
        // cells repainted.
        if (m_s->m_pressedButtonCol >= 0) {
            m_s->m_pressedButtonCol = m_s->m_pressedButtonRow = -1;
            viewport()->update();
        }
    }

    fpSpread *m_s;
    HeaderCorner *m_corner;
    QPoint m_pressPos;
    QPersistentModelIndex m_pressIndex;
    bool m_pressed = false;
};

void SpreadView::keyPressEvent(QKeyEvent *e)
{
    // The same modifier bits as the editor's filter, and KeyDown goes out before any handling.
    const int shift = ((e->modifiers() & Qt::ShiftModifier) ? 1 : 0)
        | ((e->modifiers() & Qt::ControlModifier) ? 2 : 0) | ((e->modifiers() & Qt::AltModifier) ? 4 : 0);
    Q_EMIT m_s->KeyDown(m_s->keyCodeOf(e->key()), shift);
    switch (e->key()) {
    case Qt::Key_Up: m_s->moveActive(0, -1); break;
    case Qt::Key_Down: m_s->moveActive(0, 1); break;
    case Qt::Key_Left: m_s->moveActive(-1, 0); break;
    case Qt::Key_Right: m_s->moveActive(1, 0); break;
    // A page is as many rows of the first row's height as fit in the viewport, at least one: a
    // 400-pixel viewport with 20-pixel rows moves 20 rows.
    case Qt::Key_PageUp: m_s->moveActive(0, -std::max(1, viewport()->height() / std::max(1, rowHeight(0)))); break;
    case Qt::Key_PageDown: m_s->moveActive(0, std::max(1, viewport()->height() / std::max(1, rowHeight(0)))); break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (m_s->m_processTab)
            m_s->moveActive(e->key() == Qt::Key_Backtab ? -1 : 1, 0);
        else
            QTableView::keyPressEvent(e);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Without an editor, Enter only moves, as after an edit.
        if (m_s->m_editEnterAction == 2)
            m_s->moveActive(0, 1);
        else if (m_s->m_editEnterAction == 4)
            m_s->moveActive(1, 0);
        break;
    case Qt::Key_F2:
        // F2 opens the editor keeping the cell's text.
        m_s->startEdit(QString());
        break;
    default:
        // Text that types, without Control or Alt, opens the editor with that text, which
        // startEdit puts in place of or after the cell's text.
        if (startsTyping(e->text()) && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            m_s->startEdit(e->text());
        break;
    }
    e->accept();
}

// ---- fpSpread ------------------------------------------------------------------------------

fpSpread::fpSpread(QWidget *parent) : QWidget(parent)
{
    // Index 0 of the column vectors is the row-header column, 4 characters wide and never hidden;
    // data columns take indexes from 1 once setMaxCols sizes the vectors. A negative width or
    // height stands for the default.
    m_colWidths.assign(1, 4.0);
    m_colHidden.assign(1, false);
    // One header row, at the default height.
    m_headerHeights.assign(1, -1.0);
    m_model = new SpreadModel(this);
    m_view = new SpreadView(this);
    m_view->setHorizontalHeader(new ColumnHeader(this));
    m_view->setVerticalHeader(new RowHeader(this));
    m_view->setItemDelegate(new CellDelegate(this));
    m_view->setModel(m_model);
    m_view->setShowGrid(false);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    // No selection and no edit triggers: the grid draws its own active row and cell and opens
    // editors only through startEdit.
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setCornerButtonEnabled(false);
    m_view->setWordWrap(false);
    // Fixed, so row heights change only through setRowHeight and followSizer.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->viewport()->setAutoFillBackground(true);

    // Finger scrolling: a drag on the cells scrolls with momentum; a short touch is a tap.
    QScroller::grabGesture(m_view->viewport(), QScroller::LeftMouseButtonGesture);
    // No press delay, so presses reach SpreadView at once for its tap test; no overshoot past the
    // edges.
    QScroller *scroller = QScroller::scroller(m_view->viewport());
    QScrollerProperties props = scroller->scrollerProperties();
    props.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0.0);
    props.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy, QScrollerProperties::OvershootAlwaysOff);
    props.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy, QScrollerProperties::OvershootAlwaysOff);
    scroller->setScrollerProperties(props);

    // A click on a row header commits any edit, drops the block and makes that row active, keeping
    // the active column, then emits Click with column 0.
    connect(m_view->verticalHeader(), &QHeaderView::sectionClicked, this, [this](int logical) {
        closeEditor(true);
        const int row = logical + 1;
        m_hasBlock = false;
        m_activeRow = row;
        repaintAll();
        Q_EMIT Click(0, row);
    });
    // A click on a column header only emits Click with row 0; the active cell stays.
    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int logical) { Q_EMIT Click(logical + 1, 0); });
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        const int col = logical + 1;
        // Only a user's drag is recorded: applyHeaderSizes sets m_sizingSections while it resizes.
        // Pixels turn back into characters at the rate of ten characters: with a 7-pixel digit and
        // no zoom, pixelsForWidth(10.0) is 76, so 152 pixels store 20 characters.
        if (!m_sizingSections && col < int(m_colWidths.size()) && size > 0
            && pixelsForWidth(ColWidth(col)) != size) {
            const double perChar = pixelsForWidth(10.0) / 10.0;
            m_colWidths[size_t(col)] = size / perChar;
        }
    });

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    // The initial gray-area colour, scroll bars and header sizes go to the view.
    setGrayAreaBackColor(m_grayBack);
    applyScrollBars();
    applyHeaderSizes();
}

fpSpread::~fpSpread()
{
    // The view and its model read the sheet, which is a member: they must go while it lives,
    // not later in the widget's own destructor (closing a top-level grid repaints its headers).
    delete m_view;
    m_view = nullptr;
    // The model goes after the view, so the view never holds a deleted model.
    delete m_model;
    m_model = nullptr;
}

QTableView *fpSpread::view() const { return m_view; }

int fpSpread::pixelsForWidth(double chars) const
{
    // One character unit is the width of a digit of the grid's standard font, plus cell margins.
    static const int digit = QFontMetrics(fonts().get(QStringLiteral("Arial"), 10.0, false)).horizontalAdvance(u'0');
    // The digit width is measured once per process from unscaled 10-point Arial; a width is then
    // chars times that width plus 6 pixels, times the horizontal zoom, rounded. With a 7-pixel
    // digit and no zoom, 8.5 characters give 65.5, rounded to 66; zero or less gives 0.
    return chars <= 0 ? 0 : int(std::lround((chars * digit + 6) * m_zoomX));
}

int fpSpread::pixelsForHeight(double points) const
{
    // Points to pixels at the widget's logical DPI and vertical zoom: 15 points at 96 DPI with no
    // zoom give 20 pixels; zero or less gives 0.
    return points <= 0 ? 0 : int(std::lround(points * logicalDpiY() / 72.0 * m_zoomY));
}

QFont fpSpread::cellFont(int col, int row) const
{
    return fontOf(*this, col, row);
}

void fpSpread::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    followSizer();
}

// Widths, heights and cell fonts follow the screen's sizer as its other controls do; a row given
// its own height keeps it (in points) across the change.
void fpSpread::followSizer()
{
    // Without a sizer every scale is 1; when no scale changed there is nothing to do.
    const forms::Sizer *sizer = forms::Sizer::of(parentWidget());
    const double sx = sizer ? sizer->scaleX() : 1.0;
    const double sy = sizer ? sizer->scaleY() : 1.0;
    const double sf = sizer ? sizer->fontScale() : 1.0;
    if (sx == m_zoomX && sy == m_zoomY && sf == m_zoomFont)
        return;
    QHeaderView *vh = m_view->verticalHeader();
    const int defaultPx = pixelsForHeight(m_defaultRowHeight);
    // Rows whose section is neither the default size nor 0 are read in points now, while m_zoomY
    // still holds the old scale that RowHeight converts with.
    std::vector<std::pair<int, double>> own;
    for (int row = 1; row <= MaxRows(); ++row)
        if (const int px = vh->sectionSize(row - 1); px != defaultPx && px != 0)
            own.emplace_back(row, RowHeight(row));
    m_zoomX = sx;
    m_zoomY = sy;
    m_zoomFont = sf;
    // Changing the default size resizes the rows, so the rows' own heights are set again after it,
    // at the new scale.
    vh->setDefaultSectionSize(pixelsForHeight(m_defaultRowHeight));
    for (const auto &[row, points] : own)
        vh->resizeSection(row - 1, pixelsForHeight(points));
    // Columns and header rows follow through applyHeaderSizes.
    applyHeaderSizes();
}

// ---- size ----

int fpSpread::MaxRows() const { return m_sheet.maxRows(); }
int fpSpread::MaxCols() const { return m_sheet.maxCols(); }
int fpSpread::ColHeaderRows() const { return m_sheet.headerRows(); }

void fpSpread::setMaxRows(int rows)
{
    rows = std::max(0, rows);
    if (rows == m_sheet.maxRows())
        return;
    // An open edit is dropped, not committed.
    closeEditor(false);
    const bool hadSpans = !m_sheet.spans().empty();
    // The model shrinks before the sheet and grows after it, so the model never reports a row the
    // sheet lacks.
    if (rows < m_sheet.maxRows()) {
        m_model->setRows(rows);
        m_sheet.setMaxRows(rows);
    } else {
        m_sheet.setMaxRows(rows);
        m_model->setRows(rows);
    }
    // The active row stays at least 1, even with no rows.
    if (m_activeRow > std::max(1, rows))
        m_activeRow = std::max(1, rows);
    // The view's spans are set again only when the sheet has any.
    if (hadSpans)
        applySpans();
    cellsChanged();
}

void fpSpread::setMaxCols(int cols)
{
    cols = std::max(0, cols);
    if (cols == m_sheet.maxCols())
        return;
    closeEditor(false);
    if (cols < m_sheet.maxCols()) {
        m_model->setCols(cols);
        m_sheet.setMaxCols(cols);
    } else {
        m_sheet.setMaxCols(cols);
        m_model->setCols(cols);
    }
    // New columns start at the default width (-1) and shown; index 0 is kept.
    m_colWidths.resize(size_t(cols + 1), -1.0);
    m_colHidden.resize(size_t(cols + 1), false);
    if (m_activeCol > std::max(1, cols))
        m_activeCol = std::max(1, cols);
    applySpans();
    applyHeaderSizes();
    cellsChanged();
}

void fpSpread::setColHeaderRows(int rows)
{
    rows = std::max(0, rows);
    m_sheet.setHeaderRows(rows);
    // One height per header row; new rows take the default (-1).
    m_headerHeights.resize(size_t(rows), -1.0);
    applyHeaderSizes();
    repaintAll();
}

// ---- cursor targets ----

// Visits every cell of a block; a bound of -1 on either side makes that side "every" (-1).
template <typename Fn> void forBlock(int col, int row, int col2, int row2, Fn fn)
{
    // A bound of -1 on either side makes that axis just -1. forBlock(3, 2, 1, 5, fn) calls fn for
    // columns 1 to 3 of rows 2 to 5, 12 calls; forBlock(3, -1, 1, 5, fn) calls it for (1, -1), (2,
    // -1) and (3, -1).
    auto range = [](int a, int b, int &lo, int &hi) {
        if (a == -1 || b == -1) {
            lo = hi = -1;
        } else {
            lo = std::min(a, b);
            hi = std::max(a, b);
        }
    };
    int c0, c1, r0, r1;
    range(col, col2, c0, c1);
    range(row, row2, r0, r1);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            fn(c, r);
}

template <typename Fn> void fpSpread::forTargets(Fn fn)
{
    // In block mode every cell from (m_col, m_row) to (m_col2, m_row2), otherwise the cursor cell
    // alone.
    if (m_blockMode)
        forBlock(m_col, m_row, m_col2, m_row2, fn);
    else
        fn(m_col, m_row);
}

void fpSpread::setAttrAtCursor(Attr id, const QVariant &v)
{
    // One repaint after all the writes.
    forTargets([&](int c, int r) { m_sheet.setAttr(id, c, r, v); });
    cellsChanged();
}

QVariant fpSpread::attrAtCursor(Attr id) const
{
    // Reads only the cursor cell, even in block mode.
    return m_sheet.attr(id, m_col, m_row);
}

QString fpSpread::Text() const { return m_sheet.text(m_col, m_row); }
QString fpSpread::Value() const { return m_sheet.value(m_col, m_row); }

void fpSpread::setText(const QString &text)
{
    // Through SetText, so a write into the cell being edited closes its editor first.
    forTargets([&](int c, int r) { SetText(c, r, text); });
}

void fpSpread::setValue(const QString &value) { setText(value); }

QString fpSpread::GetText(int col, int row) const { return m_sheet.text(col, row); }

void fpSpread::SetText(int col, int row, const QString &text)
{
    // A write into the cell being edited ends the edit, so the typed text cannot overwrite it.
    if (auto *d = static_cast<CellDelegate *>(m_view->itemDelegate()); d->editor()) {
        // The write hits the edited cell when its column and its row are each "every" or that
        // cell's own; the editor then closes without committing.
        const Address a = m_sheet.resolve(col, row);
        const bool hitsCol = a.colKind == Address::All || (a.colKind == Address::Data && a.col == d->editCol());
        const bool hitsRow = a.rowKind == Address::All || (a.rowKind == Address::Data && a.row == d->editRow());
        if (hitsCol && hitsRow)
            closeEditor(false);
    }
    // Repaints only when the sheet reports a change.
    if (m_sheet.setValue(col, row, text))
        cellsChanged();
}

QString fpSpread::CellNote() const { return attrAtCursor(Attr::CellNote).toString(); }
void fpSpread::setCellNote(const QString &note) { setAttrAtCursor(Attr::CellNote, note); }
QString fpSpread::Formula() const { return attrAtCursor(Attr::Formula).toString(); }
void fpSpread::setFormula(const QString &formula) { setAttrAtCursor(Attr::Formula, formula); }

int fpSpread::CellType() const { return attrAtCursor(Attr::CellType).toInt(); }
void fpSpread::setCellType(int type) { setAttrAtCursor(Attr::CellType, type); }
bool fpSpread::Lock() const { return attrAtCursor(Attr::Lock).toBool(); }
void fpSpread::setLock(bool locked) { setAttrAtCursor(Attr::Lock, locked); }

quint32 fpSpread::BackColor() const
{
    const QVariant v = attrAtCursor(Attr::BackColor);
    // A cell with no colour of its own reads white, as paint draws it; the fore colour below reads
    // 0.
    return v.isValid() ? v.toUInt() : kWhite;
}
void fpSpread::setBackColor(quint32 colour) { setAttrAtCursor(Attr::BackColor, colour); }
quint32 fpSpread::ForeColor() const
{
    const QVariant v = attrAtCursor(Attr::ForeColor);
    return v.isValid() ? v.toUInt() : 0u;
}
void fpSpread::setForeColor(quint32 colour) { setAttrAtCursor(Attr::ForeColor, colour); }

QString fpSpread::FontName() const
{
    const QString n = attrAtCursor(Attr::FontName).toString();
    // Arial and 10 points, the same defaults fontOf uses.
    return n.isEmpty() ? QStringLiteral("Arial") : n;
}
void fpSpread::setFontName(const QString &name) { setAttrAtCursor(Attr::FontName, name); }
double fpSpread::FontSize() const
{
    const double s = attrAtCursor(Attr::FontSize).toDouble();
    return s > 0 ? s : 10.0;
}
void fpSpread::setFontSize(double points) { setAttrAtCursor(Attr::FontSize, points); }
bool fpSpread::FontBold() const { return attrAtCursor(Attr::FontBold).toBool(); }
void fpSpread::setFontBold(bool bold) { setAttrAtCursor(Attr::FontBold, bold); }
int fpSpread::TypeHAlign() const { return attrAtCursor(Attr::HAlign).toInt(); }
void fpSpread::setTypeHAlign(int align) { setAttrAtCursor(Attr::HAlign, align); }
int fpSpread::TypeVAlign() const { return attrAtCursor(Attr::VAlign).toInt(); }
void fpSpread::setTypeVAlign(int align) { setAttrAtCursor(Attr::VAlign, align); }
QString fpSpread::CellTag() const { return attrAtCursor(Attr::CellTag).toString(); }
void fpSpread::setCellTag(const QString &tag) { setAttrAtCursor(Attr::CellTag, tag); }
QString fpSpread::ColID() const { return m_sheet.colId(m_col); }
void fpSpread::setColID(const QString &id)
{
    // Once per column of the targets; the row is not used.
    forTargets([&](int c, int) { m_sheet.setColId(c, id); });
}
bool fpSpread::DataFillEvent() const { return attrAtCursor(Attr::DataFillEvent).toBool(); }
void fpSpread::setDataFillEvent(bool raise) { setAttrAtCursor(Attr::DataFillEvent, raise); }

QString fpSpread::TypeNumberMax() const { return attrAtCursor(Attr::NumberMax).toString(); }
void fpSpread::setTypeNumberMax(const QString &max) { setAttrAtCursor(Attr::NumberMax, max); }
QString fpSpread::TypeNumberMin() const { return attrAtCursor(Attr::NumberMin).toString(); }
void fpSpread::setTypeNumberMin(const QString &min) { setAttrAtCursor(Attr::NumberMin, min); }
int fpSpread::TypeNumberDecPlaces() const { return attrAtCursor(Attr::DecPlaces).toInt(); }
// 0 to 15 places, the range numberValue and numberText clamp to.
void fpSpread::setTypeNumberDecPlaces(int places) { setAttrAtCursor(Attr::DecPlaces, qBound(0, places, 15)); }
bool fpSpread::TypeNumberShowSep() const { return attrAtCursor(Attr::ShowSep).toBool(); }
void fpSpread::setTypeNumberShowSep(bool show) { setAttrAtCursor(Attr::ShowSep, show); }
int fpSpread::TypeMaxEditLen() const { return attrAtCursor(Attr::MaxEditLen).toInt(); }
void fpSpread::setTypeMaxEditLen(int length) { setAttrAtCursor(Attr::MaxEditLen, length); }
bool fpSpread::TypeEditMultiLine() const { return attrAtCursor(Attr::MultiLine).toBool(); }
void fpSpread::setTypeEditMultiLine(bool multi) { setAttrAtCursor(Attr::MultiLine, multi); }
int fpSpread::TypeTime24Hour() const { return attrAtCursor(Attr::Time24).toInt(); }
void fpSpread::setTypeTime24Hour(int on) { setAttrAtCursor(Attr::Time24, on); }
QString fpSpread::TypeComboBoxList() const { return attrAtCursor(Attr::ComboList).toString(); }
void fpSpread::setTypeComboBoxList(const QString &items) { setAttrAtCursor(Attr::ComboList, items); }
int fpSpread::TypeComboBoxWidth() const { return attrAtCursor(Attr::ComboWidth).toInt(); }
void fpSpread::setTypeComboBoxWidth(int width) { setAttrAtCursor(Attr::ComboWidth, width); }
void fpSpread::setTypeComboBoxClear(bool clear)
{
    // False leaves the list as it is.
    if (clear)
        setAttrAtCursor(Attr::ComboList, QString());
}
QString fpSpread::TypeButtonText() const { return attrAtCursor(Attr::ButtonText).toString(); }
void fpSpread::setTypeButtonText(const QString &caption) { setAttrAtCursor(Attr::ButtonText, caption); }
QPixmap fpSpread::TypePictPicture() const { return attrAtCursor(Attr::Picture).value<QPixmap>(); }
void fpSpread::setTypePictPicture(const QPixmap &picture) { setAttrAtCursor(Attr::Picture, picture); }
bool fpSpread::TypePictStretch() const { return attrAtCursor(Attr::PictStretch).toBool(); }
void fpSpread::setTypePictStretch(bool stretch) { setAttrAtCursor(Attr::PictStretch, stretch); }

// ---- rows and columns ----

bool fpSpread::ColHidden() const
{
    const Address a = m_sheet.resolve(m_col, -1);
    // Only a data column can read as hidden; "every" column reads false.
    return a.colKind == Address::Data && m_colHidden[size_t(a.col)];
}

void fpSpread::setColHidden(bool hidden)
{
    forTargets([&](int c, int) {
        const Address a = m_sheet.resolve(c, -1);
        // Column "every" hides or shows each data column, never the row-header column;
        // applyHeaderSizes then brings the header in step.
        if (a.colKind == Address::All)
            for (size_t i = 1; i < m_colHidden.size(); ++i)
                m_colHidden[i] = hidden;
        else if (a.colKind == Address::Data)
            m_colHidden[size_t(a.col)] = hidden;
    });
    applyHeaderSizes();
}

bool fpSpread::RowHidden() const
{
    const Address a = m_sheet.resolve(1, m_row);
    // Hidden rows are kept only in the view, not in the sheet.
    return a.rowKind == Address::Data && m_view->isRowHidden(a.row - 1);
}

void fpSpread::setRowHidden(bool hidden)
{
    forTargets([&](int, int r) {
        const Address a = m_sheet.resolve(1, r);
        if (a.rowKind == Address::All)
            for (int i = 0; i < MaxRows(); ++i)
                m_view->setRowHidden(i, hidden);
        else if (a.rowKind == Address::Data)
            m_view->setRowHidden(a.row - 1, hidden);
    });
}

// Row merging is stored on column -1 of a row and column merging on row -1 of a column, where
// paint reads them.
int fpSpread::RowMerge() const { return m_sheet.attr(Attr::RowMerge, -1, m_row).toInt(); }
void fpSpread::setRowMerge(int mode)
{
    forTargets([&](int, int r) { m_sheet.setAttr(Attr::RowMerge, -1, r, mode); });
    cellsChanged();
}
int fpSpread::ColMerge() const { return m_sheet.attr(Attr::ColMerge, m_col, -1).toInt(); }
void fpSpread::setColMerge(int mode)
{
    forTargets([&](int c, int) { m_sheet.setAttr(Attr::ColMerge, c, -1, mode); });
    cellsChanged();
}

double fpSpread::ColWidth(int col) const
{
    if (col == kHeaderBase)
        col = 0;
    // A column outside the vector, -1 included, reads the default width, as does a column without
    // a width of its own.
    if (col < 0 || col >= int(m_colWidths.size()))
        return m_defaultColWidth;
    return m_colWidths[size_t(col)] < 0 ? m_defaultColWidth : m_colWidths[size_t(col)];
}

void fpSpread::setColWidth(int col, double width)
{
    if (col == kHeaderBase)
        col = 0;
    if (col == -1) {
        // Column -1 sets the default and returns every data column to it; column 0 keeps its own
        // width.
        m_defaultColWidth = width;
        for (size_t c = 1; c < m_colWidths.size(); ++c)
            m_colWidths[c] = -1.0;
    } else if (col >= 0 && col < int(m_colWidths.size())) {
        m_colWidths[size_t(col)] = width;
    }
    applyHeaderSizes();
}

double fpSpread::RowHeight(int row) const
{
    // Row 0 names the last header row; with no header rows it becomes kHeaderBase, which then lies
    // outside every range and reads the default.
    if (row == 0)
        row = kHeaderBase + std::max(0, ColHeaderRows() - 1);
    if (row >= kHeaderBase && row < kHeaderBase + ColHeaderRows()) {
        const double h = m_headerHeights[size_t(row - kHeaderBase)];
        return h < 0 ? m_defaultRowHeight : h;
    }
    if (row >= 1 && row <= MaxRows()) {
        // A data row's height is read back from its section's pixels and the vertical zoom: 20
        // pixels at 96 DPI with no zoom give 15 points. A section at the default pixel size, or at
        // 0 as when hidden, reads as the default.
        const int px = m_view->verticalHeader()->sectionSize(row - 1);
        if (px == pixelsForHeight(m_defaultRowHeight) || px == 0)
            return m_defaultRowHeight;
        return px * 72.0 / logicalDpiY() / m_zoomY;
    }
    return m_defaultRowHeight;
}

void fpSpread::setRowHeight(int row, double height)
{
    if (row == 0)
        row = kHeaderBase + std::max(0, ColHeaderRows() - 1);
    if (row == -1) {
        // Row -1 sets the default for every row and for header rows without a height of their own.
        m_defaultRowHeight = height;
        QHeaderView *vh = m_view->verticalHeader();
        vh->setDefaultSectionSize(pixelsForHeight(height));
        applyHeaderSizes();
    } else if (row >= kHeaderBase && row < kHeaderBase + ColHeaderRows()) {
        m_headerHeights[size_t(row - kHeaderBase)] = height;
        applyHeaderSizes();
    } else if (row >= 1 && row <= MaxRows()) {
        // Rows outside every range are ignored.
        m_view->verticalHeader()->resizeSection(row - 1, pixelsForHeight(height));
    }
}

// ---- methods ----

int fpSpread::GetColFromID(const QString &id) const { return m_sheet.colFromId(id); }

void fpSpread::SetActiveCell(int col, int row)
{
    if (col == kHeaderBase)
        col = 0;
    // A cell outside the sheet is ignored; column 0, the row-header column, is allowed and makes
    // the view's current cell the one in column 1.
    if (row < 1 || row > MaxRows() || col < 0 || col > MaxCols())
        return;
    // An open edit is committed only when the active cell changes.
    if (col != m_activeCol || row != m_activeRow)
        closeEditor(true);
    m_activeCol = col;
    m_activeRow = row;
    m_hasBlock = false;
    const QModelIndex idx = m_model->index(row - 1, std::max(0, col - 1));
    m_view->setCurrentIndex(idx);
    m_view->scrollTo(idx);
    repaintAll();
}

void fpSpread::InsertRows(int row, int count) { shiftRows(row, count, true); }
void fpSpread::DeleteRows(int row, int count) { shiftRows(row, count, false); }

void fpSpread::shiftRows(int row, int count, bool insert)
{
    if (row < 1 || row > MaxRows() || count < 1)
        return;
    closeEditor(false);
    // The count is cut to the rows from row to the end: with 10 rows, row 9 and count 5 give 2.
    count = std::min(count, MaxRows() - row + 1);
    // The model's row count stays the same; see SpreadModel::moveRows.
    m_model->moveRows(row, count, insert, [&] {
        if (insert)
            m_sheet.insertRows(row, count);
        else
            m_sheet.deleteRows(row, count);
    });
    if (!m_sheet.spans().empty())
        applySpans();
    cellsChanged();
}

int fpSpread::SearchCol(int col, int rowStart, int rowEnd, const QString &text, int flags) const
{
    return m_sheet.searchCol(col, rowStart, rowEnd, text, flags);
}

void fpSpread::ClearRange(int col, int row, int col2, int row2, bool dataOnly)
{
    // An open edit is dropped first.
    closeEditor(false);
    m_sheet.clearRange(col, row, col2, row2, dataOnly);
    cellsChanged();
}

void fpSpread::AddCellSpan(int col, int row, int numCols, int numRows)
{
    // A span starting at column kHeaderBase starts at column 0; rows pass as given, header rows
    // included.
    m_sheet.addSpan({col == kHeaderBase ? 0 : col, row, numCols, numRows});
    applySpans();
    repaintAll();
}

void fpSpread::RemoveCellSpan(int col, int row)
{
    // Removal also takes row 0 as the last header row.
    m_sheet.removeSpan(col == kHeaderBase ? 0 : col, row == 0 ? kHeaderBase + std::max(0, ColHeaderRows() - 1) : row);
    applySpans();
    repaintAll();
}

bool fpSpread::GetCellSpan(int col, int row, int *anchorCol, int *anchorRow, int *numCols, int *numRows) const
{
    const Span *s = m_sheet.spanAt(col == kHeaderBase ? 0 : col, row);
    if (!s)
        return false;
    if (anchorCol) *anchorCol = s->col;
    if (anchorRow) *anchorRow = s->row;
    if (numCols) *numCols = s->cols;
    if (numRows) *numRows = s->rows;
    return true;
}

void fpSpread::SetCellBorder(int col, int row, int col2, int row2, int index, quint32 colour, int style)
{
    // Colour in the low 32 bits, style above, as borderOf unpacks them.
    const QVariant v = QVariant::fromValue(qulonglong(colour) | (qulonglong(quint32(style)) << 32));
    forBlock(col, row, col2, row2, [&](int c, int r) {
        // Bits of index: 1 left, 2 right, 4 top, 8 bottom, 16 all four; index 5 sets left and top.
        if (index & (1 | 16)) m_sheet.setAttr(Attr::BorderLeft, c, r, v);
        if (index & (2 | 16)) m_sheet.setAttr(Attr::BorderRight, c, r, v);
        if (index & (4 | 16)) m_sheet.setAttr(Attr::BorderTop, c, r, v);
        if (index & (8 | 16)) m_sheet.setAttr(Attr::BorderBottom, c, r, v);
    });
    cellsChanged();
}

void fpSpread::setAction(int action)
{
    // Every code is recorded; 0 activates the cursor cell, 1 scrolls to it, 2 makes the cursor
    // block the selection, 3 clears the data of the cursor cell or block, 5 deletes and 7 inserts
    // a row at the cursor row, 14 drops the selection, and other codes do nothing more.
    m_lastAction = action;
    switch (action) {
    case 0:
        SetActiveCell(m_col, m_row);
        break;
    case 1:
        if (m_row >= 1 && m_row <= MaxRows())
            m_view->scrollTo(m_model->index(m_row - 1, std::max(0, std::min(m_col, MaxCols()) - 1)));
        break;
    case 2:
        m_hasBlock = true;
        // The block's bounds are put in order; -1 on either side of an axis makes that axis -1,
        // every.
        m_blockCol = m_col == -1 || m_col2 == -1 ? -1 : std::min(m_col, m_col2);
        m_blockCol2 = m_col == -1 || m_col2 == -1 ? -1 : std::max(m_col, m_col2);
        m_blockRow = m_row == -1 || m_row2 == -1 ? -1 : std::min(m_row, m_row2);
        m_blockRow2 = m_row == -1 || m_row2 == -1 ? -1 : std::max(m_row, m_row2);
        repaintAll();
        break;
    case 3:
        if (m_blockMode)
            ClearRange(m_col, m_row, m_col2, m_row2, true);
        else
            ClearRange(m_col, m_row, m_col, m_row, true);
        break;
    case 5:
        DeleteRows(m_row, 1);
        break;
    case 7:
        InsertRows(m_row, 1);
        break;
    case 14:
        m_hasBlock = false;
        repaintAll();
        break;
    default:
        break;
    }
}

// ---- active cell, editing, selection ----

bool fpSpread::EditMode() const
{
    // An editor must exist and the view must be in its editing state.
    return static_cast<CellDelegate *>(m_view->itemDelegate())->editor() != nullptr && m_view->editing();
}

void fpSpread::setEditMode(bool on)
{
    if (on)
        startEdit(QString());
    else
        closeEditor(true);
}

void fpSpread::setOperationMode(int mode)
{
    m_operationMode = mode;
    repaintAll();
}

int fpSpread::SelBlockRow() const
{
    // With no rows the row getters read -1; without a block the selection is the active row.
    if (MaxRows() == 0)
        return -1;
    return m_hasBlock ? m_blockRow : std::min(m_activeRow, MaxRows());
}

int fpSpread::SelBlockRow2() const
{
    if (MaxRows() == 0)
        return -1;
    return m_hasBlock ? m_blockRow2 : std::min(m_activeRow, MaxRows());
}

int fpSpread::SelBlockCol() const
{
    if (m_hasBlock)
        return m_blockCol;
    // Without a block, row mode selects whole rows, column -1; otherwise the active column.
    return m_operationMode >= 2 ? -1 : m_activeCol;
}

int fpSpread::SelBlockCol2() const
{
    if (m_hasBlock)
        return m_blockCol2;
    return m_operationMode >= 2 ? -1 : m_activeCol;
}

bool fpSpread::cellEditable(int col, int row) const
{
    // Only data cells, and not in operation mode 1 or in modes from 3 up.
    if (col < 1 || row < 1 || col > MaxCols() || row > MaxRows() || m_operationMode == 1 || m_operationMode >= 3)
        return false;
    if (m_protect && m_sheet.attr(Attr::Lock, col, row).toBool())
        return false;
    // Editable types are edit, date, time, combo box and the number types; check boxes, buttons,
    // pictures and static text are not.
    const int type = m_sheet.cellType(col, row);
    return type == CellTypeEdit || type == CellTypeDate || type == CellTypeTime || type == CellTypeComboBox
        || isNumericType(type);
}

void fpSpread::startEdit(const QString &typed)
{
    if (!cellEditable(m_activeCol, m_activeRow))
        return;
    auto *d = static_cast<CellDelegate *>(m_view->itemDelegate());
    const QModelIndex idx = m_model->index(m_activeRow - 1, m_activeCol - 1);
    // An open editor is reused; otherwise the view opens one on the active cell after bringing it
    // into view.
    if (!m_view->editing()) {
        m_view->scrollTo(idx);
        m_view->setCurrentIndex(idx);
        m_view->edit(idx);
    }
    if (auto *le = qobject_cast<QLineEdit *>(d->editor())) {
        if (!typed.isEmpty()) {
            // Typed text replaces the cell's text in replace mode or goes after it otherwise;
            // setModified keeps setEditorData from overwriting it.
            le->setText(m_editModeReplace ? typed : le->text() + typed);
            le->setModified(true);
        } else if (m_editModeReplace) {
            // With nothing typed (F2 or EditMode), replace mode selects all the text so the next
            // key replaces it.
            le->selectAll();
        }
        le->setFocus();
    } else if (auto *cb = qobject_cast<QComboBox *>(d->editor())) {
        cb->setFocus();
        // A combo box opens its list at once.
        cb->showPopup();
    }
}

void fpSpread::closeEditor(bool commit)
{
    auto *d = static_cast<CellDelegate *>(m_view->itemDelegate());
    // Only while an editor is open and the view is editing; focus returns to the view so keys
    // reach SpreadView::keyPressEvent again.
    if (QWidget *editor = d->editor(); editor && m_view->editing()) {
        m_view->finishEdit(editor, commit);
        m_view->setFocus();
    }
}

void fpSpread::userEdited(int col, int row, const QString &text)
{
    const int type = m_sheet.cellType(col, row);
    // Blank input skips the checks, so a number cell can always be cleared.
    if (isNumericType(type) && !text.trimmed().isEmpty()) {
        bool ok = false;
        const double v = numberValue(text, 15, &ok).toDouble();
        bool bounded = false;
        const double max = numberLimit(m_sheet.attr(Attr::NumberMax, col, row).toString(), &bounded);
        bool hasMin = false;
        const double min = numberLimit(m_sheet.attr(Attr::NumberMin, col, row).toString(), &hasMin);
        // With only a maximum, its negative serves as the minimum: a maximum of "100" refuses 150
        // and -150 but takes -50. Refused input leaves the cell as it was and emits no Change.
        if (!ok || (bounded && v > max) || (hasMin && v < min) || (!hasMin && bounded && v < -max))
            return;    // typed input beyond the cell's limits is refused
    }
    // Change goes out only when the sheet reports a change.
    if (m_sheet.setValue(col, row, text)) {
        cellsChanged();
        Q_EMIT Change(col, row);
    }
}

void fpSpread::moveActive(int dCol, int dRow)
{
    if (MaxRows() == 0)
        return;
    int col = m_activeCol, row = m_activeRow;
    auto visibleCol = [&](int c) { return c >= 1 && c <= MaxCols() && !m_colHidden[size_t(c)]; };
    // Columns step over hidden ones in the direction of travel; when no shown column lies that way
    // the column stays.
    if (dCol != 0) {
        int c = col + dCol;
        while (c >= 1 && c <= MaxCols() && !visibleCol(c))
            c += dCol > 0 ? 1 : -1;
        if (visibleCol(c))
            col = c;
    }
    if (dRow != 0) {
        // The row is clamped to the sheet, then steps over hidden rows, but stops at the first or
        // last row even when that row is hidden.
        int r = std::clamp(row + dRow, 1, MaxRows());
        while (r > 1 && r < MaxRows() && m_view->isRowHidden(r - 1))
            r += dRow > 0 ? 1 : -1;
        row = r;
    }
    // SetActiveCell commits any edit and scrolls the cell into view.
    SetActiveCell(col, row);
}

void fpSpread::tapCell(int col, int row)
{
    // Every tap activates the cell and emits Click before anything else.
    SetActiveCell(col, row);
    Q_EMIT Click(col, row);
    const int type = m_sheet.cellType(col, row);
    // Buttons and check boxes respond unless locked under protection or in operation mode 1.
    const bool usable = !(m_protect && m_sheet.attr(Attr::Lock, col, row).toBool()) && m_operationMode != 1;
    if (type == CellTypeButton && usable) {
        Q_EMIT ButtonClicked(col, row, 0);
    } else if (type == CellTypeCheckBox && usable) {
        // A check box flips between "1" and "0"; ButtonClicked carries the new state, then Change
        // follows.
        const QString now = m_sheet.value(col, row) == u"1" ? QStringLiteral("0") : QStringLiteral("1");
        m_sheet.setValue(col, row, now);
        cellsChanged();
        Q_EMIT ButtonClicked(col, row, now.toInt());
        Q_EMIT Change(col, row);
    } else if (type == CellTypeComboBox && cellEditable(col, row)) {
        startEdit(QString());
    }
}

int fpSpread::keyCodeOf(int key) const
{
    // Qt's codes for letters and digits equal their ASCII codes.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key;    // the same codes 65..90
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return key;    // 48..57
    // F1 gives 112, so F12 gives 123.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    // Any other key gives the low 16 bits of Qt's code.
    default: return key & 0xFFFF;
    }
}

// ---- drawing ----

void fpSpread::setReDraw(bool on)
{
    if (on == m_redraw)
        return;
    m_redraw = on;
    // The view stops painting while drawing is off; turning it back on repaints once if changes
    // came in meanwhile.
    m_view->setUpdatesEnabled(on);
    if (on && m_dirtyCells) {
        m_dirtyCells = false;
        repaintAll();
    }
}

void fpSpread::cellsChanged()
{
    // While drawing is off only the need is noted; setReDraw repaints when drawing comes back.
    if (!m_redraw) {
        m_dirtyCells = true;
        return;
    }
    // The cells and the row header, which marks the active row; repaintAll also covers the column
    // header and the corner.
    m_view->viewport()->update();
    m_view->verticalHeader()->viewport()->update();
}

void fpSpread::repaintAll()
{
    if (!m_redraw) {
        m_dirtyCells = true;
        return;
    }
    m_view->viewport()->update();
    m_view->horizontalHeader()->viewport()->update();
    m_view->verticalHeader()->viewport()->update();
    static_cast<SpreadView *>(m_view)->corner()->update();
}

void fpSpread::applyHeaderSizes()
{
    // The rollback flag makes the sectionResized handler ignore these resizes, and resets when the
    // function returns.
    const QScopedValueRollback<bool> sizing(m_sizingSections, true);   // not the user's resize
    QHeaderView *hh = m_view->horizontalHeader();
    // Setting the default size resizes every column to it, so it comes before the columns' own.
    const int defaultPx = pixelsForWidth(m_defaultColWidth);
    if (hh->defaultSectionSize() != defaultPx)
        hh->setDefaultSectionSize(defaultPx);
    for (int c = 1; c <= MaxCols(); ++c) {
        const int px = pixelsForWidth(ColWidth(c));
        // Hidden columns are not resized, so they keep their section width while hidden.
        if (hh->sectionSize(c - 1) != px && !m_colHidden[size_t(c)])
            hh->resizeSection(c - 1, px);
        if (hh->isSectionHidden(c - 1) != m_colHidden[size_t(c)])
            hh->setSectionHidden(c - 1, m_colHidden[size_t(c)]);
    }
    int headerPx = 0;
    for (int h = 0; h < ColHeaderRows(); ++h)
        headerPx += pixelsForHeight(RowHeight(kHeaderBase + h));
    // The header is as high as its header rows together, and hidden when there are none.
    hh->setFixedHeight(headerPx);
    hh->setVisible(headerPx > 0);
    m_view->verticalHeader()->setFixedWidth(pixelsForWidth(ColWidth(0)));
    // Bit 1 of m_userResize lets the user drag column widths; row heights stay fixed.
    hh->setSectionResizeMode((m_userResize & 1) ? QHeaderView::Interactive : QHeaderView::Fixed);
    repaintAll();
}

void fpSpread::applySpans()
{
    // The view's spans are rebuilt from the sheet; only data-area spans of more than one cell go
    // to the view, header spans being painted by the header classes.
    m_view->clearSpans();
    for (const Span &s : m_sheet.spans())
        if (s.row >= 1 && s.col >= 1 && (s.rows > 1 || s.cols > 1))
            m_view->setSpan(s.row - 1, s.col - 1, s.rows, s.cols);
}

void fpSpread::applyScrollBars()
{
    // Bit 1 is the horizontal bar and bit 2 the vertical; ext mode shows a bar only when needed,
    // otherwise always.
    const Qt::ScrollBarPolicy shown = m_scrollBarExtMode ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn;
    m_view->setHorizontalScrollBarPolicy((m_scrollBars & 1) ? shown : Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy((m_scrollBars & 2) ? shown : Qt::ScrollBarAlwaysOff);
}

void fpSpread::setShadowColor(quint32 c) { m_shadowColor = c; repaintAll(); }
void fpSpread::setShadowDark(quint32 c) { m_shadowDark = c; repaintAll(); }
void fpSpread::setShadowText(quint32 c) { m_shadowText = c; repaintAll(); }
void fpSpread::setLockBackColor(quint32 c) { m_lockBack = c; repaintAll(); }
void fpSpread::setLockForeColor(quint32 c) { m_lockFore = c; repaintAll(); }
void fpSpread::setGridColor(quint32 c) { m_gridColor = c; repaintAll(); }
void fpSpread::setSelBackColor(quint32 c) { m_selBack = c; repaintAll(); }

void fpSpread::setGrayAreaBackColor(quint32 c)
{
    m_grayBack = c;
    // The colour of the viewport where no cells are.
    QPalette pal = m_view->viewport()->palette();
    pal.setColor(QPalette::Base, toQColor(c));
    pal.setColor(QPalette::Window, toQColor(c));
    m_view->viewport()->setPalette(pal);
}

void fpSpread::setScrollBars(int bars) { m_scrollBars = bars; applyScrollBars(); }
void fpSpread::setScrollBarExtMode(bool on) { m_scrollBarExtMode = on; applyScrollBars(); }
void fpSpread::setUserResize(int mode) { m_userResize = mode; applyHeaderSizes(); }

// ---- fast fill ----

void fpSpread::FillBlock(int col, int row, int nCols, int nRows, std::span<const QString> values, FillOrder order)
{
    // At least nCols times nRows values are needed, a negative count being 0; fewer values fill
    // nothing.
    if (values.size() < size_t(std::max(0, nCols)) * size_t(std::max(0, nRows)))
        return;
    beginFill(col, row, nCols, nRows);
    m_sheet.fill(col, row, nCols, nRows, values, order);
    cellsChanged();
}

void fpSpread::FillRows(int col, int row, int nCols, int nRows, const RowWriter &write)
{
    beginFill(col, row, nCols, nRows);
    m_sheet.fillRows(col, row, nCols, nRows, write);
    cellsChanged();
}

void fpSpread::beginFill(int col, int row, int nCols, int nRows)
{
    // A block with no cells, or starting before the first cell, adds no rows.
    if (col < 1 || row < 1 || nCols < 1 || nRows < 1)
        return;
    closeEditor(false);
    // The sheet grows to the block's last row before the model does, as in setMaxRows; columns are
    // not added.
    const int needed = row + nRows - 1;
    if (needed > MaxRows()) {
        m_sheet.setMaxRows(needed);
        m_model->setRows(needed);
    }
}

QRect fpSpread::cellRect(int col, int row) const
{
    if (row < 1 || row > MaxRows())
        return {};
    // Column 0 gives the row-header cell of the row.
    if (col == 0) {
        QHeaderView *vh = m_view->verticalHeader();
        const int y = vh->sectionViewportPosition(row - 1);
        const QRect r(0, y, vh->width(), vh->sectionSize(row - 1));
        return QRect(vh->viewport()->mapTo(this, r.topLeft()), r.size());
    }
    if (col < 1 || col > MaxCols())
        return {};
    const QRect r = m_view->visualRect(m_model->index(row - 1, col - 1));
    // A cell with no visible area gives an empty rectangle.
    if (r.isEmpty() || !m_view->viewport()->rect().intersects(r))
        return {};
    // In fpSpread's own coordinates.
    return QRect(m_view->viewport()->mapTo(this, r.topLeft()), r.size());
}

} // namespace spread

namespace spread {

spreadsheet::Worksheet fpSpread::exportSheet(const QString &sheetName) const
{
    spreadsheet::Worksheet ws;
    ws.name = sheetName;
    const int rows = MaxRows(), cols = MaxCols();
    for (int c = 1; c <= cols; ++c)
        ws.colWidths[c] = m_colHidden.size() > size_t(c) && m_colHidden[size_t(c)] ? 0.0 : ColWidth(c);
    for (int r = 1; r <= rows; ++r) {
        ws.rowHeights[r] = RowHeight(r);
        for (int c = 1; c <= cols; ++c) {
            spreadsheet::Cell cell;
            const int type = m_sheet.cellType(c, r);
            const bool number = type == CellTypeFloat || type == CellTypeInteger || type == CellTypeCurrency
                              || type == CellTypeNumber || type == CellTypePercent;
            const QString value = m_sheet.value(c, r);
            // A number cell with a value exports the kept value as a number; every other cell
            // exports its shown text.
            cell.number = number && !value.isEmpty();
            cell.text = cell.number ? value : m_sheet.text(c, r);
            if (cell.number) {
                const int places = m_sheet.decPlaces(c, r);
                // The format follows separators and places: separators with 2 places give
                // "#,##0.00", neither gives "0".
                cell.style.numberFormat = (m_sheet.attr(Attr::ShowSep, c, r).toBool() ? QStringLiteral("#,##0")
                                                                                       : QStringLiteral("0"))
                                        + (places > 0 ? QStringLiteral(".") + QString(places, QLatin1Char('0')) : QString());
            }
            const int h = m_sheet.attr(Attr::HAlign, c, r).toInt();
            const int v = m_sheet.attr(Attr::VAlign, c, r).toInt();
            cell.style.hAlign = h == 1 ? spreadsheet::HAlign::Right : h == 2 ? spreadsheet::HAlign::Centre
                                                                            : spreadsheet::HAlign::Left;
            // Vertical 0 is top, 1 bottom, anything else centre.
            cell.style.vAlign = v == 0 ? spreadsheet::VAlign::Top : v == 1 ? spreadsheet::VAlign::Bottom
                                                                           : spreadsheet::VAlign::Centre;
            const QVariant size = m_sheet.attr(Attr::FontSize, c, r);
            if (size.isValid() && size.toDouble() > 0)
                cell.style.fontSize = size.toDouble();
            cell.style.bold = m_sheet.attr(Attr::FontBold, c, r).toBool();
            // Every cell is exported with a border.
            cell.style.border = true;
            ws.cells[spreadsheet::CellRef{r, c}] = cell;
        }
    }
    for (const Span &sp : m_sheet.spans()) {
        // Spans in the header area or of a single cell are skipped; others are cut to the sheet's
        // size, and a span lying wholly outside it is dropped.
        if (sp.row < 1 || sp.col < 1 || (sp.cols <= 1 && sp.rows <= 1))
            continue;
        const int row2 = std::min(rows, sp.row + sp.rows - 1), col2 = std::min(cols, sp.col + sp.cols - 1);
        if (sp.row <= row2 && sp.col <= col2)
            ws.merges << spreadsheet::Merge{sp.row, sp.col, row2, col2};
    }
    return ws;
}

bool fpSpread::ExportToExcel(const QString &fileName, const QString &sheetName, const QString &)
{
    return spreadsheet::writeXlsx(exportSheet(sheetName), fileName);
}

} // namespace spread
