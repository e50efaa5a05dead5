#pragma once

// The four on-screen keypads: numeric `frmKey2`, alphanumeric `frmKey2_EnglishandNum`,
// alphabetic `frmKey2_English` and the inspection value keypad `frmKey2_jaju`. Each follows
// the keypad contract of keypad_base.h.

#include "touch/keypad_base.h"

#include <array>

namespace touch {

// ---- numeric keypad ------------------------------------------------------------------------

struct Key2View
{
    explicit Key2View(QDialog *w);
    forms::TextBox *Text2;
    std::array<forms::TouchButton *, 10> cmd; // cmd0 .. cmd9
    forms::TouchButton *cmdCrea;
    forms::TouchButton *cmdBackSpace;
    forms::TouchButton *Command13;
    forms::TouchButton *Command14;
    forms::TouchButton *Command19;
    forms::TouchButton *Command20;
};

class frmKey2 : public Keypad<Key2View>
{
public:
    frmKey2();

    void cmd_Click(int digit);   // cmd0 .. cmd9
    void cmdCrea_Click();
    void cmdBackSpace_Click();

protected:
    void wireKeys(Key2View &v) override;
};

// ---- alphabetic keypads --------------------------------------------------------------------

struct AlphaView
{
    AlphaView(QDialog *w, bool withDigits);
    forms::Label *Image1;                       // background picture
    forms::TextBox *Text2;
    std::array<forms::TouchButton *, 26> cmdLetter{}; // cmda .. cmdz
    std::array<forms::TouchButton *, 10> cmd{};       // cmd0 .. cmd9, only with digits
    forms::TouchButton *Command15;              // dash
    forms::TouchButton *Command3;               // point
    forms::TouchButton *Command1;               // blank
    forms::TouchButton *Command20;              // blank
    forms::TouchButton *cmdCrea;
    forms::TouchButton *cmdBackSpace;
    forms::TouchButton *Command13;
    forms::TouchButton *Command14;
    forms::TouchButton *cmdshift;               // hidden
};

struct EnglishAndNumView : AlphaView
{
    explicit EnglishAndNumView(QDialog *w) : AlphaView(w, true) {}
};
struct EnglishView : AlphaView
{
    explicit EnglishView(QDialog *w) : AlphaView(w, false) {}
};

// The two alphabetic keypads: letters in the case of `lvLower`, the dash, one point per
// display, and the first letter, digit or dash of a new use discarding the last result.
template <class V>
class AlphaKeypad : public Keypad<V>
{
public:
    using Keypad<V>::Keypad;

    bool lvLower = false;
    qint16 lvShiftCnt = 2;
    QString lvPoint = QStringLiteral("0");

    void cmdLetter_Click(QChar letter) { apply([letter](AlphaPad &p) { alphaLetter(p, letter); }); }
    void cmd_Click(int digit) { apply([digit](AlphaPad &p) { alphaAppend(p, QString::number(digit)); }); }
    void Command15_Click() { apply([](AlphaPad &p) { alphaAppend(p, QStringLiteral("-")); }); }
    void Command3_Click() { apply(alphaPoint); }
    void cmdCrea_Click() { apply(alphaClear); }
    void cmdBackSpace_Click() { apply(alphaBackspace); }
    void cmdshift_Click() { apply(alphaShift); }
    void lsClearResult() { apply(alphaClearResult); }

    // Shows the keypad modally with every typed character shown as "*" (a password), also when
    // something has loaded it beforehand; a later plain showing shows the text again.
    void showModalMasked()
    {
        m_masked = true;
        if (this->Loaded())
            applyMask();
        this->showModal();
        m_masked = false;
        if (this->Loaded())
            applyMask();
    }

protected:
    void wireKeys(V &v) override
    {
        for (int i = 0; i < 26; ++i) {
            const QChar letter(QLatin1Char(char('A' + i)));
            QObject::connect(v.cmdLetter[i], &QAbstractButton::clicked, this, [this, letter] { cmdLetter_Click(letter); });
        }
        for (int d = 0; d < 10; ++d)
            if (v.cmd[d])
                QObject::connect(v.cmd[d], &QAbstractButton::clicked, this, [this, d] { cmd_Click(d); });
        QObject::connect(v.Command15, &QAbstractButton::clicked, this, [this] { Command15_Click(); });
        QObject::connect(v.Command3, &QAbstractButton::clicked, this, [this] { Command3_Click(); });
        QObject::connect(v.cmdCrea, &QAbstractButton::clicked, this, [this] { cmdCrea_Click(); });
        QObject::connect(v.cmdBackSpace, &QAbstractButton::clicked, this, [this] { cmdBackSpace_Click(); });
        QObject::connect(v.cmdshift, &QAbstractButton::clicked, this, [this] { cmdshift_Click(); });
    }

    void Form_Load() override
    {
        lvLower = false;
        lvShiftCnt = 2;
        lvPoint = QStringLiteral("0");
        applyMask();
    }

private:
    void applyMask() { this->view().Text2->setPasswordChar(m_masked ? QLatin1Char('*') : QChar()); }
    template <class F>
    void apply(F f)
    {
        AlphaPad pad{this->display(), this->KEYPAD_no, lvLower, lvShiftCnt, lvPoint};
        f(pad);
        this->setDisplay(pad.display);
        this->KEYPAD_no = pad.result;
        lvLower = pad.lower;
        lvShiftCnt = qint16(pad.shiftCnt);
        lvPoint = pad.point;
    }
    bool m_masked = false;
};

class frmKey2_EnglishandNum : public AlphaKeypad<EnglishAndNumView>
{
public:
    frmKey2_EnglishandNum();

protected:
    void Form_Load() override;
};

class frmKey2_English : public AlphaKeypad<EnglishView>
{
public:
    frmKey2_English();
};

// ---- inspection value keypad ---------------------------------------------------------------

struct JajuView
{
    explicit JajuView(QDialog *w);
    forms::TextBox *Text2;                      // not locked: a keyboard types into it too
    std::array<forms::TouchButton *, 10> cmd;   // cmd0 .. cmd9
    forms::TouchButton *cmdOK;
    forms::TouchButton *cmd_NG;
    forms::TouchButton *Command3;               // point
    forms::TouchButton *cmdBackSpace;
    forms::TouchButton *Command13;
    forms::TouchButton *Command14;
};

class frmKey2_jaju : public Keypad<JajuView>
{
public:
    frmKey2_jaju();

    void cmdOK_Click();
    void cmd_NG_Click();
    void cmd_Click(int digit);
    void Command3_Click();
    void cmdBackSpace_Click();
    void lsClearText();

protected:
    void wireKeys(JajuView &v) override;
};

} // namespace touch
