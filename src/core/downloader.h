#pragma once

// The file downloader control: fetches one file over HTTP and writes it to a local file in
// pieces, reporting progress and every outcome through its signals. Its HTTP client is `Inet`,
// which runs on Qt Network.

#include "platform/http/inet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <optional>

class QIODevice;

// The downloader control. One instance lives on the start screen; all members report through
// the signals and none raises to the host.
class DownLoadControl : public QWidget
{
    Q_OBJECT
public:
    // The message box (text, buttons + icon as forms::MsgBox takes them, title; "" for the
    // program's title) returning the button pressed, forms::MsgBox unless replaced; and the
    // input box (prompt, title, default) returning the typed text, "" when cancelled.
    using MsgBoxFn = std::function<int(const QString &text, int style, const QString &title)>;
    using InputBoxFn = std::function<QString(const QString &prompt, const QString &title, const QString &defaultText)>;
    // The machine's connection state: true when connected; flags 1 modem, 2 LAN, 4 proxy.
    using ConnectedStateFn = std::function<bool(int &flags)>;

    explicit DownLoadControl(QWidget *parent = nullptr);
    ~DownLoadControl() override;

    MsgBoxFn msgBox;
    InputBoxFn inputBox;
    ConnectedStateFn connectedState;

    static QString defaultSaveLocation();

    // Properties
    QString Url() const { return m_Url; }
    void setUrl(const QString &New_Url) { m_Url = New_Url; propertyWritten("Url"); }
    QString SaveLocation() const { return m_SaveLocation; }
    void setSaveLocation(const QString &New_Location) { m_SaveLocation = New_Location; propertyWritten("SaveLocation"); }
    int CHUNK() const { return m_CHUNK; }
    void setCHUNK(int New_CHUNK) { m_CHUNK = New_CHUNK; propertyWritten("CHUNK"); }
    bool KeepType() const { return m_KeepType; }
    void setKeepType(bool IsKeep) { m_KeepType = IsKeep; propertyWritten("KeepType"); }
    bool OnlineCheck() const { return m_OnlineCheck; }
    void setOnlineCheck(bool DoCheck) { m_OnlineCheck = DoCheck; propertyWritten("OnlineCheck"); }
    bool PromptOverwrite() const { return m_PromptOverwrite; }
    void setPromptOverwrite(bool DoPrompt) { m_PromptOverwrite = DoPrompt; propertyWritten("PromptOverwrite"); }
    int ROLLBACK() const { return m_ROLLBACK; }
    void setROLLBACK(int lnumBYTES) { m_ROLLBACK = lnumBYTES; propertyWritten("ROLLBACK"); }

    int FileSize() const { return m_FileSize; }
    bool FileExists() const { return m_FileExists; }
    bool ResumeSupported() const { return m_ResumeSupported; }
    bool AResume() const { return m_ResumeSupported; }
    bool Connected() const { return m_Connected; }
    bool InDL() const { return m_InDL; }
    bool CPause() const { return m_CPause; }
    bool CCancel() const { return m_CCancel; }

    // Persistence in a property bag (key -> value); values equal to their default are not stored.
    void InitProperties();
    void ReadProperties(const QVariantMap &bag);
    QVariantMap WriteProperties() const;

    // The contained HTTP client (its time-out can be set here).
    Inet &I1() { return m_I1; }

    // Methods
    void GetFileInformation();
    void DownLoad();
    void DLResume();
    void Cancel();
    void Pause(bool blnPause);

Q_SIGNALS:
    void DLComplete();
    void DLError(const QString &lpErrorDescription);
    void DLECode(int lErrorCode);
    void RecievedBytes(int lnumBYTES);
    void Percent(int lPercent);
    void StatusChange(const QString &lpStatus);
    void Rate(const QString &lpRate);
    void TimeLeft(const QString &lpTime);
    void ConnectionState(const QString &strState);
    // A property write, under the property's name ("Url", "SaveLocation", "CHUNK", ...).
    void PropertyChanged(const QString &propertyName);

private:
    enum class LoopEnd { Complete, Cancelled, Failed };

    // Tells the container that a property was written.
    void propertyWritten(const char *name);
    bool lsCheckConnection();
    void reportNoConnection();
    bool transferMayStart();
    std::optional<QString> askOverwrite(const QString &target);
    LoopEnd transferLoop(QIODevice &file, qint64 pieceSize, qint64 existing);
    void transferFailed();
    void transferCancelled();
    void transferComplete();
    void probeFailed();
    static float clockSeconds();

    Inet m_I1;

    QString m_Url;
    QString m_SaveLocation;
    int m_CHUNK = 1024;
    bool m_KeepType = false;
    bool m_OnlineCheck = false;
    bool m_PromptOverwrite = false;
    int m_ROLLBACK = 0;
    int m_FileSize = 0;
    bool m_FileExists = false;
    bool m_ResumeSupported = false;
    bool m_Connected = false;
    bool m_InDL = false;
    bool m_CPause = false;
    bool m_CCancel = false;

    qint64 m_received = 0;
    float m_startMark = 0;
    float m_lastRate = 0;
    float m_lastTime = 0;
};
