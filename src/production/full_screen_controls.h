#pragma once

// Controls that every full screen (work-order list, running-work screen, history screens) places
// the same way: the near-white touch buttons of its bars and the yellow clock of its top bar.

#include "platform/forms/controls.h"

#include <QString>

namespace production {

// A plain touch button: near-white, black bold "맑은 고딕" of `points`, at its design place.
forms::TouchButton *placeButton(QWidget *parent, const char *name, const QString &caption, int left, int top,
                                int width, int height, double points);
// The top bar's clock label: transparent, yellow, centred, bold "맑은 고딕" 21.75 pt.
forms::Label *placeClockLabel(QWidget *parent, const char *name, int left, int width);

} // namespace production
