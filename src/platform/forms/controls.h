#pragma once

#include "platform/forms/colour.h"
#include "platform/forms/design.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPixmap>
#include <QTimer>

#include <functional>

namespace forms {

// Gives a widget's palette role a stored colour (system colours resolved through the palette).
void setPaletteColor(QWidget *w, QPalette::ColorRole role, ColorValue v);

// What every control of a screen has: its own Visible and Enabled flags (as set, whatever its
// window shows), a text Tag, its index in a control array (-1 outside one), its place in twips,
// and a back and a fore colour as stored values (by default the button face and button text
// system colours; each kind of control shows them in its own way).
template <class Base>
class Control : public Base
{
public:
    using Base::Base;

    ColorValue BackColor() const { return m_back; }
    void setBackColor(ColorValue v)
    {
        m_back = v;
        applyColors();
    }
    ColorValue ForeColor() const { return m_fore; }
    void setForeColor(ColorValue v)
    {
        m_fore = v;
        applyColors();
    }

    bool Visible() const { return !this->isHidden(); }
    bool Enabled() const { return !this->testAttribute(Qt::WA_ForceDisabled); }
    // setVisible / setEnabled are the widget's own.

    QString Tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }

    int Index() const { return m_index; }
    void setIndex(int index) { m_index = index; }

    int Left() const { return geometryTwips(this).x(); }
    int Top() const { return geometryTwips(this).y(); }
    int Width() const { return geometryTwips(this).width(); }
    int Height() const { return geometryTwips(this).height(); }
    void Move(int left, int top, int width, int height) { moveTwips(this, QRect(left, top, width, height)); }

protected:
    // Shows the colours; by default as the widget's window and window-text colours.
    virtual void applyColors()
    {
        setPaletteColor(this, QPalette::Window, m_back);
        setPaletteColor(this, QPalette::WindowText, m_fore);
    }
    // Colours of a kind of control that differ from the defaults, set by its constructor.
    void initColors(ColorValue back, ColorValue fore)
    {
        m_back = back;
        m_fore = fore;
        applyColors();
    }

private:
    QString m_tag;
    int m_index = -1;
    ColorValue m_back = color::SysButtonFace;
    ColorValue m_fore = color::SysButtonText;
};

// The touch button (the platform's fpBtn): a caption, a back and a fore colour as stored values,
// an optional picture face, drawn large for a finger. Its click is the `clicked` signal.
class TouchButton : public Control<QAbstractButton>
{
    Q_OBJECT
public:
    explicit TouchButton(QWidget *parent = nullptr);

    QString Caption() const { return text(); }
    void setCaption(const QString &caption);


    // The picture face: drawn over the whole key, scaled to fit with its proportions kept.
    QPixmap Picture() const { return m_picture; }
    void setPicture(const QPixmap &picture);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void applyColors() override { update(); }

private:
    QPixmap m_picture;
};

// A label: caption, colours, optional border, a click and a change event. `Change` fires when
// the caption changes, as the screens' code relies on ("lblOk_Cnt_Change").
class Label : public Control<QLabel>
{
    Q_OBJECT
public:
    explicit Label(QWidget *parent = nullptr);

    QString Caption() const { return text(); }
    void setCaption(const QString &caption);

    bool Transparent() const { return m_transparent; }
    void setTransparent(bool transparent); // back style: transparent or opaque (the default)
    void setBorder(bool fixedSingle);

Q_SIGNALS:
    void Click();
    void DblClick();
    void Change();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    bool m_transparent = false;
    bool m_pressed = false;
};

// A one-line text box: text, colours, locked (only the program writes it), a length limit and a
// password character. `Change` fires on every change of the text, typed or set by the program.
class TextBox : public Control<QLineEdit>
{
    Q_OBJECT
public:
    explicit TextBox(QWidget *parent = nullptr);

    QString Text() const { return text(); }
    void setText(const QString &t) { QLineEdit::setText(t); }

    bool Locked() const { return isReadOnly(); }
    void setLocked(bool locked) { setReadOnly(locked); }
    int MaxLength() const { return m_maxLength; }
    void setMaxLength(int chars); // 0: no limit
    void setPasswordChar(QChar c); // a null character shows the text itself

    void setBorder(bool fixedSingle) { setFrame(fixedSingle); }

Q_SIGNALS:
    void Click();
    void Change();
    void GotFocus();

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void applyColors() override;

private:
    int m_maxLength = 0;
    QStyle *m_passwordStyle = nullptr; // the box's own style while it has a password character
};

// A shape: a rectangle, oval or rounded rectangle with a border, filled with FillColor when its
// fill style is Solid.
class Shape : public Control<QWidget>
{
    Q_OBJECT
public:
    enum Kind { Rectangle = 0, Square = 1, Oval = 2, Circle = 3, RoundedRectangle = 4, RoundedSquare = 5 };
    enum FillStyle { Solid = 0, Transparent = 1 };

    explicit Shape(QWidget *parent = nullptr);

    ColorValue FillColor() const { return m_fill; }
    void setFillColor(ColorValue v) { repaintWith(m_fill, v); }
    FillStyle Fill() const { return m_fillStyle; }
    void setFillStyle(FillStyle s) { repaintWith(m_fillStyle, s); }
    ColorValue BorderColor() const { return m_border; }
    void setBorderColor(ColorValue v) { repaintWith(m_border, v); }
    int BorderWidth() const { return m_borderWidth; }
    void setBorderWidth(int px) { repaintWith(m_borderWidth, px); }
    Kind ShapeKind() const { return m_kind; }
    void setShapeKind(Kind k) { repaintWith(m_kind, k); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    template <class T>
    void repaintWith(T &field, T value)
    {
        field = value;
        update();
    }
    ColorValue m_fill = color::Black;
    ColorValue m_border = color::SysWindowText;
    FillStyle m_fillStyle = Transparent; // the platform's default: an outline only
    int m_borderWidth = 1;
    Kind m_kind = Rectangle;
};

// A container (band, picture box or frame) with a back colour.
class Frame : public Control<QFrame>
{
    Q_OBJECT
public:
    explicit Frame(QWidget *parent = nullptr);

    void setBorder(bool fixedSingle);
};

// Controls of one name told apart by an index, as the screens' control arrays are.
// The controls belong to their parent widget; the array only lists them.
template <class T>
class ControlArray
{
public:
    explicit ControlArray(const QString &name) : m_name(name) {}

    QString name() const { return m_name; }
    static QString elementName(const QString &arrayName, int index)
    {
        return arrayName + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
    }

    // Creates element `index` on `parent` at its design place; its name is "name(index)".
    T *place(QWidget *parent, int index, int left, int top, int width, int height)
    {
        T *c = forms::place<T>(parent, elementName(m_name, index), left, top, width, height);
        add(index, c);
        return c;
    }
    virtual void add(int index, T *c)
    {
        c->setIndex(index);
        m_items.insert(index, c);
    }

    T *operator()(int index) const { return m_items.value(index, nullptr); }
    bool contains(int index) const { return m_items.contains(index); }
    int count() const { return int(m_items.size()); }
    int LBound() const { return m_items.isEmpty() ? 0 : m_items.firstKey(); }
    int UBound() const { return m_items.isEmpty() ? -1 : m_items.lastKey(); }
    QList<T *> items() const { return m_items.values(); } // by index

protected:
    virtual ~ControlArray() = default;

private:
    QString m_name;
    QMap<int, T *> m_items;
};

// An array of touch buttons with one click event that carries the touched button's index.
class ButtonArray : public QObject, public ControlArray<TouchButton>
{
    Q_OBJECT
public:
    ButtonArray(QObject *owner, const QString &name);
    void add(int index, TouchButton *b) override;

Q_SIGNALS:
    void Click(int Index);
};

// An array of labels with one click event that carries the index.
class LabelArray : public QObject, public ControlArray<Label>
{
    Q_OBJECT
public:
    LabelArray(QObject *owner, const QString &name);
    void add(int index, Label *l) override;

Q_SIGNALS:
    void Click(int Index);
};

// A screen timer: Interval in milliseconds and Enabled, as the screens set them. An interval of 0
// never fires. Its event is `timeout`; handlers are public methods of the screens.
class Timer : public QTimer
{
    Q_OBJECT
public:
    Timer(QObject *parent, const QString &name, int intervalMs, bool enabled);

    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    int Interval() const { return interval(); }
    void setInterval(int ms);

private:
    void sync();
    bool m_enabled = false;
};

} // namespace forms
