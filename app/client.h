#pragma once

// The wiring of the client that every program running its screens shares (Report_NORVA and the
// scripted terminal norva-touch): application settings, the hooks and neighbours between the
// subsystems, and the screens known by their form names. A screen added to the client is wired
// here once and both programs have it.

#include <QStringList>

#include <functional>

class QApplication;

namespace client {

// Sets up the application and wires the subsystems together. Call once, after the
// QApplication exists and before any screen is made.
void setUp(QApplication &app);

// Opens the entry screen that the installation names (the end of start-up).
void openEntryScreen();

// The whole program: sets up, walks the start-up road of the splash screen to the entry screen,
// then runs `entryOpened` (when given) and the event loop. Returns the program's exit status.
int startUp(QApplication &app, const std::function<void()> &entryOpened = {});

// Runs a screen's public procedure that no screen of the client calls, by "FORM.PROCEDURE"
// (the scripted terminal's `call`); false when the name is unknown or its screen is not loaded.
bool callProcedure(const QString &name);

// The names callProcedure knows.
QStringList procedureNames();

} // namespace client
