#pragma once

// The date picker (the platform's DTPicker) and the option button of the screens.

#include "platform/forms/controls.h"

#include <QDateEdit>
#include <QRadioButton>

namespace forms {

// A date picker: a calendar drop-down over a date box. `Value` is the chosen date; the screens
// read it as "yyyy-mm-dd" through `Text`.
class DatePicker : public Control<QDateEdit>
{
    Q_OBJECT
public:
    explicit DatePicker(QWidget *parent = nullptr);

    QDate Value() const { return date(); }
    void setValue(const QDate &d) { setDate(d); }
    QString Text() const { return date().toString(QStringLiteral("yyyy-MM-dd")); }

protected:
    void applyColors() override;
};

// An option button: one of a group of choices on the same parent, of which setting one clears
// the others. A touch anywhere on its face sets it, as a touch button takes one; touching a set
// option leaves it set, also one alone in its group (only the program clears it). `Click` fires
// when a touch sets it.
class OptionButton : public Control<QRadioButton>
{
    Q_OBJECT
public:
    explicit OptionButton(QWidget *parent = nullptr);

    bool Value() const { return isChecked(); }
    void setValue(bool on) { setChecked(on); }
    QString Caption() const { return text(); }
    void setCaption(const QString &caption) { setText(caption); }

Q_SIGNALS:
    void Click();

protected:
    void applyColors() override;
    bool hitButton(const QPoint &pos) const override;
    void nextCheckState() override;
};

} // namespace forms
