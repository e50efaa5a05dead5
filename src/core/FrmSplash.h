#pragma once

#include "platform/forms/screen.h"

#include <QLabel>
#include <QTimer>

#include <functional>

class DownLoadControl;
class Inet;

// The start screen's controls.
struct FrmSplashView
{
    explicit FrmSplashView(QDialog *window);
    QLabel *imgSplash;
    DownLoadControl *DN;
    Inet *Inet1;
    QTimer *Timer1;
};

// The start screen: allows one running copy, refreshes and reads conf.ini, fetches the
// placeholder picture, compares versions and hands over to the updater; one second after it
// appears it connects, sets the PC clock from the server and opens the entry screen.
class FrmSplash : public forms::Form<FrmSplashView>
{
    Q_OBJECT
public:
    FrmSplash();

    // What start-up opens at its end (the status board unless the installation names the login
    // or the site choice). Set by the program's main.
    static void setEntryOpener(std::function<void()> open);

    void Timer1_Timer();
    void lsVersionCheck();

    // True once start-up has ended the program (the single-copy check, a failed version check,
    // the hand-over, a failed connection).
    bool ended() const { return m_ended; }

protected:
    void Form_Load() override;
    void wire(FrmSplashView &v) override;

private:
    void failAndEnd();
    bool m_ended = false;
};
