#include "production/full_screen_controls.h"

#include "platform/forms/colour.h"
#include "platform/forms/design.h"
#include "platform/forms/fonts.h"

namespace production {

using namespace forms;

TouchButton *placeButton(QWidget *parent, const char *name, const QString &caption, int left, int top, int width,
                         int height, double points)
{
    auto *b = place<TouchButton>(parent, QString::fromLatin1(name), left, top, width, height);
    b->setCaption(caption);
    b->setBackColor(color::ButtonPlain);
    b->setForeColor(color::Black);
    setDesignFont(b, QStringLiteral("맑은 고딕"), points, true);
    return b;
}

Label *placeClockLabel(QWidget *parent, const char *name, int left, int width)
{
    auto *l = place<Label>(parent, QString::fromLatin1(name), left, 120, width, 615);
    l->setTransparent(true);
    l->setForeColor(color::Yellow);
    l->setAlignment(Qt::AlignCenter);
    setDesignFont(l, QStringLiteral("맑은 고딕"), 21.75, true);
    return l;
}

} // namespace production
