/*
 * Builds the screens' controls on Qt widgets. Each control takes its colours as stored
 * ColorValues, which become palette entries or are painted directly, and each turns Qt's mouse,
 * focus and text events into the Click, DblClick, Change and GotFocus signals. Button and label
 * arrays pass on a member's click together with its index. Timer runs its QTimer only while it is
 * enabled and has a positive interval.
 */
#include "platform/forms/controls.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>

namespace forms {

namespace {
// Smallest key a finger hits reliably: about 9 mm on a 96 dpi panel.
constexpr int kFingerPx = 36;

// The application's style with one password character of its own.
class PasswordCharStyle : public QProxyStyle
{
public:
    // The base style is made afresh from the application style's name, so the proxy owns its own
    // base and leaves the application's style object alone; owner takes the proxy as a child.
    PasswordCharStyle(QChar c, QObject *owner) : QProxyStyle(QApplication::style()->name()), m_char(c)
    {
        setParent(owner);
    }
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        // Only the password-character hint is answered here; every other hint goes to the base
        // style.
        if (hint == SH_LineEdit_PasswordCharacter)
            return m_char.unicode();
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    QChar m_char;
};
} // namespace

void setPaletteColor(QWidget *w, QPalette::ColorRole role, ColorValue v)
{
    QPalette p = w->palette();
    const QColor c = toQColor(v);
    p.setColor(QPalette::Active, role, c);
    p.setColor(QPalette::Inactive, role, c);
    // Text roles keep the style's disabled colour, so disabled text still looks greyed; any other
    // role takes the colour in all three groups.
    if (role != QPalette::WindowText && role != QPalette::Text && role != QPalette::ButtonText)
        p.setColor(QPalette::Disabled, role, c);
    w->setPalette(p);
}

// ---- TouchButton ---------------------------------------------------------------------------

TouchButton::TouchButton(QWidget *parent) : Control<QAbstractButton>(parent)
{
    // Pressing a touch button leaves keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

void TouchButton::setCaption(const QString &caption)
{
    setText(caption);
    update();
}

void TouchButton::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

QSize TouchButton::sizeHint() const
{
    // The hint is at least two finger widths wide and one finger high, with padding around the
    // caption; a caption 50 by 15 pixels gives 74 by 36.
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, Caption());
    return QSize(qMax(kFingerPx * 2, text.width() + 24), qMax(kFingerPx, text.height() + 16));
}

QSize TouchButton::minimumSizeHint() const
{
    return QSize(kFingerPx, kFingerPx);
}

void TouchButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the one-pixel outline on whole pixels instead of blurring it
    // across two.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor face = toQColor(BackColor());
    // While pressed, the face is darkened, and its outline more so than usual (170 against 140).
    if (isDown())
        face = face.darker(125);
    // The corner radius is 12% of the shorter side, for example 4.32 for a button 36 high.
    const qreal radius = qMin(r.height(), r.width()) * 0.12;
    p.setPen(QPen(face.darker(isDown() ? 170 : 140), 1));
    p.setBrush(face);
    p.drawRoundedRect(r, radius, radius);

    // Content sits 3 pixels inside the edge and moves one pixel right and down while the button is
    // pressed.
    const QRect inner = rect().adjusted(3, 3, -3, -3).translated(isDown() ? 1 : 0, isDown() ? 1 : 0);
    if (!m_picture.isNull()) {
        // The picture is scaled to fit while keeping its aspect ratio, then centred; a disabled
        // button paints it at half opacity.
        const QPixmap scaled = m_picture.scaled(inner.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const QPoint at(inner.x() + (inner.width() - scaled.width()) / 2,
                        inner.y() + (inner.height() - scaled.height()) / 2);
        if (!isEnabled())
            p.setOpacity(0.5);
        p.drawPixmap(at, scaled);
        p.setOpacity(1.0);
    }
    if (!text().isEmpty()) {
        QColor ink = toQColor(ForeColor());
        // A disabled caption takes the palette's disabled button-text colour in place of
        // ForeColor.
        if (!isEnabled())
            ink = palette().color(QPalette::Disabled, QPalette::ButtonText);
        p.setPen(ink);
        p.setFont(font());
        p.drawText(inner, Qt::AlignCenter | Qt::TextWordWrap, text());
    }
}

// ---- Label ---------------------------------------------------------------------------------

Label::Label(QWidget *parent) : Control<QLabel>(parent)
{
    // Plain text format shows any markup in a caption literally.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAutoFillBackground(true);
    initColors(color::SysButtonFace, color::SysButtonText);
}

void Label::setCaption(const QString &caption)
{
    // Setting the same caption again emits no Change.
    if (caption == text())
        return;
    setText(caption);
    Q_EMIT Change();
}

void Label::setTransparent(bool transparent)
{
    m_transparent = transparent;
    // A transparent label stops filling its background, so whatever lies behind it shows through.
    setAutoFillBackground(!transparent);
    update();
}

void Label::setBorder(bool fixedSingle)
{
    setFrameStyle(fixedSingle ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
}

void Label::mousePressEvent(QMouseEvent *e)
{
    // Only a left press arms a click; the release checks and clears it.
    m_pressed = e->button() == Qt::LeftButton;
    QLabel::mousePressEvent(e);
    e->accept(); // the touch is the label's, not the band's under it
}

void Label::mouseReleaseEvent(QMouseEvent *e)
{
    // A click needs a left press and a left release inside the label, so dragging off before
    // letting go cancels it.
    const bool click = m_pressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    m_pressed = false;
    QLabel::mouseReleaseEvent(e);
    if (click)
        Q_EMIT Click();
}

void Label::mouseDoubleClickEvent(QMouseEvent *e)
{
    QLabel::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton)
        Q_EMIT DblClick();
}

// ---- TextBox -------------------------------------------------------------------------------

TextBox::TextBox(QWidget *parent) : Control<QLineEdit>(parent)
{
    // textChanged fires both on typing and on setText, so Change follows both.
    connect(this, &QLineEdit::textChanged, this, [this] { Q_EMIT Change(); });
    initColors(color::SysWindowBackground, color::SysWindowText);
}

void TextBox::setMaxLength(int chars)
{
    // A negative length counts as 0, meaning no limit, and the line edit then gets 32767, its
    // usual maximum.
    m_maxLength = qMax(0, chars);
    QLineEdit::setMaxLength(m_maxLength > 0 ? m_maxLength : 32767);
}

void TextBox::setPasswordChar(QChar c)
{
    // The line edit takes its mask from the style's password-character hint whenever its style
    // changes; a style of the box's own answers that hint and leaves everything else, colours
    // included, to the application's style.
    QStyle *previous = m_passwordStyle;
    // The old style is deleted only after the widget has switched away from it, so the widget
    // stops using it before it goes.
    m_passwordStyle = nullptr;
    if (c.isNull()) {
        setEchoMode(QLineEdit::Normal);
        // A null style puts the widget back on the application's style.
        if (previous)
            setStyle(nullptr);
    } else {
        m_passwordStyle = new PasswordCharStyle(c, this);
        setStyle(m_passwordStyle);
        setEchoMode(QLineEdit::Password);
    }
    delete previous;
}

void TextBox::applyColors()
{
    setPaletteColor(this, QPalette::Base, BackColor());
    setPaletteColor(this, QPalette::Text, ForeColor());
}

void TextBox::mouseReleaseEvent(QMouseEvent *e)
{
    QLineEdit::mouseReleaseEvent(e);
    // Click follows the line edit's own handling, for a left release inside the box only; unlike
    // Label, no matching press is checked.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Q_EMIT Click();
}

void TextBox::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    Q_EMIT GotFocus();
}

// ---- Shape ---------------------------------------------------------------------------------

Shape::Shape(QWidget *parent) : Control<QWidget>(parent)
{
    // Mouse events pass through a shape to whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The rectangle is inset by half the pen width so a wide border stays inside the widget; a
    // width of 4 insets 2 on each side.
    const qreal half = m_borderWidth / 2.0;
    QRectF r = QRectF(rect()).adjusted(half, half, -half, -half);
    // Square, circle and rounded square use the largest square centred in that rectangle.
    if (m_kind == Square || m_kind == Circle || m_kind == RoundedSquare) {
        const qreal side = qMin(r.width(), r.height());
        r = QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    }
    p.setPen(m_borderWidth > 0 ? QPen(toQColor(m_border), m_borderWidth) : QPen(Qt::NoPen));
    // Only the Solid fill paints the inside; any other fill style leaves it see-through.
    p.setBrush(m_fillStyle == Solid ? QBrush(toQColor(m_fill)) : QBrush(Qt::NoBrush));
    switch (m_kind) {
    case Oval:
    case Circle:
        p.drawEllipse(r);
        break;
    case RoundedRectangle:
    case RoundedSquare: {
        const qreal radius = qMin(r.width(), r.height()) * 0.15;
        p.drawRoundedRect(r, radius, radius);
        break;
    }
    // Any kind not named above, rectangles and squares included, draws a plain rectangle.
    default:
        p.drawRect(r);
    }
}

// ---- Frame ---------------------------------------------------------------------------------

Frame::Frame(QWidget *parent) : Control<QFrame>(parent)
{
    setAutoFillBackground(true);
    initColors(color::SysButtonFace, color::SysButtonText);
}

void Frame::setBorder(bool fixedSingle)
{
    setFrameStyle(fixedSingle ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
}

// ---- Arrays --------------------------------------------------------------------------------

ButtonArray::ButtonArray(QObject *owner, const QString &name) : QObject(owner), ControlArray<TouchButton>(name)
{
    setObjectName(name);
}

void ButtonArray::add(int index, TouchButton *b)
{
    ControlArray<TouchButton>::add(index, b);
    // The index is captured by value, so each button reports the index it was added under.
    connect(b, &QAbstractButton::clicked, this, [this, index] { Q_EMIT Click(index); });
}

LabelArray::LabelArray(QObject *owner, const QString &name) : QObject(owner), ControlArray<Label>(name)
{
    setObjectName(name);
}

void LabelArray::add(int index, Label *l)
{
    ControlArray<Label>::add(index, l);
    // As with buttons, each label's click is reported with the index it was added under.
    connect(l, &Label::Click, this, [this, index] { Q_EMIT Click(index); });
}

// ---- Timer ---------------------------------------------------------------------------------

Timer::Timer(QObject *parent, const QString &name, int intervalMs, bool enabled) : QTimer(parent)
{
    setObjectName(name);
    QTimer::setInterval(intervalMs);
    m_enabled = enabled;
    // The timer starts here only if it is enabled with a positive interval.
    sync();
}

void Timer::setEnabled(bool enabled)
{
    // An unchanged setting does nothing, so enabling a timer that is already running does not
    // restart its count.
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    sync();
}

void Timer::setInterval(int ms)
{
    QTimer::setInterval(ms);
    // A new interval of 0 or less stops the timer.
    sync();
}

void Timer::sync()
{
    // A timer with no positive interval is kept stopped, and one already running is not restarted.
    if (m_enabled && interval() > 0) {
        if (!isActive())
            start();
    } else {
        stop();
    }
}

} // namespace forms
