#pragma once

// Controls that hold one value: the date picker (the platform's DTPicker) and the progress bar.

#include "platform/forms/controls.h"

#include <QDateEdit>
#include <QProgressBar>

namespace forms {

// A date picker: the date shown as "yyyy-mm-dd" with a calendar that drops down for a finger.
// `Value` is the date; setting it raises no event of the screen's own.
class DTPicker : public Control<QDateEdit>
{
    Q_OBJECT
public:
    explicit DTPicker(QWidget *parent = nullptr);

    QDate Value() const { return date(); }
    void setValue(const QDate &d) { setDate(d); }

protected:
    void applyColors() override;
};

// A progress bar from Min to Max; `Value` stays within them.
class ProgressBar : public Control<QProgressBar>
{
    Q_OBJECT
public:
    explicit ProgressBar(QWidget *parent = nullptr);

    int Value() const { return value(); }
    void setValue(int v) { QProgressBar::setValue(qBound(minimum(), v, maximum())); }
    int Min() const { return minimum(); }
    int Max() const { return maximum(); }
    void setMin(int v) { setMinimum(v); }
    void setMax(int v) { setMaximum(v); }
};

} // namespace forms
