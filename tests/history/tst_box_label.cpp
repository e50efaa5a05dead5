// Box labels: the ZPL bytes of both kinds as the label printer receives them on its serial
// line (a pseudo-terminal pair stands for the printer), the escaping of printed fields, the
// label counts that are refused, and the failures of the port and of the product lookup.

#include "history_fixture.h"

#include "history/box_label.h"
#include "history/frm_S_Report_Sangsan.h"

#include "core/installation.h"
#include "platform/settings/profile.h"

#include <QTest>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using namespace history_test;
using boxlabel::Pack;

namespace {

// A pseudo-terminal pair: the client opens the slave's name as its port, the test reads what
// arrives at the master.
struct Printer
{
    // Both ends stay -1 and port stays empty if openpty fails; the byte test checks port first.
    int master = -1, slave = -1;
    QString port;

    Printer()
    {
        char name[128] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
            return;
        termios t{};
        tcgetattr(slave, &t);
        // Raw mode stops the line discipline from translating bytes, so each newline reaches the
        // master as a single '\n'.
        cfmakeraw(&t);
        tcsetattr(slave, TCSANOW, &t);
        // A non-blocking master makes read return -1 once nothing is queued, so received() ends
        // instead of hanging.
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        port = QString::fromLocal8Bit(name);
    }
    ~Printer()
    {
        ::close(master);
        ::close(slave);
    }
    // Drains whatever is queued. Each call returns only the bytes sent since the last call, so an
    // empty result means nothing was sent in between.
    QByteArray received()
    {
        QByteArray out;
        char buf[4096];
        for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;)
            out.append(buf, n);
        return out;
    }
};

// The pieces of the format that do not depend on the record, in sending order.
const QList<QByteArray> kHead = {
    QByteArrayLiteral("\x10" "CT~~CD,~CC^~CT~"),
    QByteArrayLiteral("^XA~TA000~JSN^LT0^MNW^MTT^PON^PMN^LH0,0^JMA^PR2,2~SD15^JUS^LRN^CI0^XZ"),
    "^XA", "^MMT", "^PW799", "^LL0759", "^LS0",
    "^FO22,30^GB765,715,8^FS", "^FT44,99^A0N,73,72^FH\\^FDQOR CORP^FS",
    "^FO25,112^GB755,0,3^FS", "^FO25,467^GB755,0,3^FS", "^FO25,522^GB755,0,3^FS", "^FO25,678^GB550,0,3^FS",
    "^FO25,181^GB755,0,3^FS", "^FT55,367^A0N,34,33^FH\\^FDNO^FS", "^FT35,723^A0N,34,33^FH\\^FDQTY / BOX^FS",
    "^FT602,511^A0N,34,33^FH\\^FDJUDGMENT^FS", "^FT165,511^A0N,34,33^FH\\^FDDELIVERY LOT NO^FS",
    "^FT39,316^A0N,34,33^FH\\^FDPART^FS", "^FT35,163^A0N,34,33^FH\\^FDCONTROL NUMBER^FS",
    "^FO123,184^GB0,286,3^FS", "^FO303,115^GB0,67,3^FS", "^FO183,682^GB0,59,3^FS", "^FO575,470^GB0,267,3^FS",
};

// Each test starts on the production history with one finished record of 25 good pieces, whose lot
// number, customer part number and product name are set. The label port points at the
// pseudo-terminal.
class BoxLabel : public HistoryTest
{
protected:
    void SetUp() override
    {
        HistoryTest::SetUp();
        // The ^ and ~ written here must come out escaped in the printed fields.
        exec(QStringLiteral("UPDATE B_PRODUCT_MASTER SET culha_pumbun = 'CUST^12345', PRODUCT_NAME = 'Door~LH' "
                            "WHERE product_code = 'FG1'"));
        key = record(order(QStringLiteral("001"), today, QStringLiteral("3")), today, 25, 0);
        exec(QStringLiteral("UPDATE P_SANGSAN_MASTER SET lot_no = 'L2403151234' WHERE op_seq_sub = '%1'").arg(key));
        // PortAndProductFailuresSaySo changes the port between touches and sees the change take
        // effect, so the port is read when a label is printed.
        usePort(printer.port);
        history::openProductionHistory();
    }

    void usePort(const QString &port)
    {
        settings::WritePrivateProfileString(QStringLiteral("INSTALL"), QStringLiteral("LabelPort"), port, Installation::path());
    }

    frm_S_Report_Sangsan &sangsan() { return forms::screen<frm_S_Report_Sangsan>(); }

    // Types the row's count and pack quantity of a kind, then touches its button cell.
    void touchLabel(Pack pack, const QString &count, const QString &perBox = QStringLiteral("40"))
    {
        // The kind decides which count and pack columns receive the typed values. Row 1 is the
        // only record.
        const boxlabel::Kind &k = boxlabel::kindOf(pack);
        frm_S_Report_Sangsan &s = sangsan();
        s.grid().setValueWithColID(QString::fromUtf8(k.countColumn), 1, count);
        s.grid().setValueWithColID(QString::fromUtf8(k.packColumn), 1, perBox);
        spread::fpSpread *ss = s.view().ss;
        ss->tapCell(ss->GetColFromID(pack == Pack::Large ? QStringLiteral("바코드대포장") : QStringLiteral("바코드소포장")), 1);
    }

    // kHead's 24 pieces are followed by 8 for the record: barcode setup, barcode data, five fields
    // and the ^PQ count. The lot field prints L240315, the first 7 characters of L2403151234, and
    // 40 is the pack quantity typed by touchLabel.
    QList<QByteArray> golden(Pack pack, const QByteArray &count)
    {
        QList<QByteArray> p = kHead;
        p << (pack == Pack::Large ? "^BY4,3,92^FT230,380^BCN,,N,N" : "^BY4,3,92^FT270,380^BCN,,N,N")
          << "^FD>;" + key.toLatin1() + "^FS"
          << "^FT325,165^A0N,50,35^FH\\^FD82305-N1000^FS"
          << "^FT230,255^A0N,70,50^FH\\^FDCUST\\5E12345^FS"   // 10 characters: the smaller face
          << "^FT385,450^A0N,80,45^FH\\^FDDoor\\7ELH^FS"      // 7 characters
          << "^FT95,630^A0N,90,50^FH\\^FDL240315^FS"
          << "^FT335,720^A0N,35,35^FH\\^FD40^FS"
          << "^PQ" + count + ",0,1,Y^XZ";
        return p;
    }

    Printer printer;
    QString key;
};

} // namespace

TEST_F(BoxLabel, BothKindsReachThePrinterByteForByte)
{
    ASSERT_FALSE(printer.port.isEmpty());
    touchLabel(Pack::Large, QStringLiteral("3"));
    // A large pack arrives as the pieces back to back, with nothing between them.
    EXPECT_EQ(printer.received(), golden(Pack::Large, "3").join());

    touchLabel(Pack::Small, QStringLiteral("12"));
    QByteArray small;
    // A small pack follows each piece, the last one included, with a newline.
    for (const QByteArray &piece : golden(Pack::Small, "12"))
        small += piece + '\n';
    EXPECT_EQ(printer.received(), small);

    // A touch while the button is down does nothing.
    spread::fpSpread *ss = sangsan().view().ss;
    sangsan().ss_ButtonClicked(ss->GetColFromID(QStringLiteral("바코드대포장")), 1, 1);
    EXPECT_EQ(printer.received(), QByteArray());
}

TEST(BoxLabelBytes, LargePackGoesPieceByPieceSmallPackAtOnce)
{
    boxlabel::Label l;
    l.key = QStringLiteral("20240315001001");
    l.productName = QStringLiteral("123456789");          // 9 characters: the larger face
    l.customerPartNumber = QStringLiteral("ABCDEFGHI");
    l.count = 2;
    const QList<QByteArray> large = boxlabel::writes(Pack::Large, l);
    // 24 kHead pieces plus 8 record pieces. Index 27 is the customer part number and index 28 the
    // product name.
    ASSERT_EQ(large.size(), 32);
    // With 9 characters the customer part number gets the 80,60 face at x 290. The 10-character
    // CUST^12345 in golden got 70,50 at x 230.
    EXPECT_EQ(large[27], "^FT290,255^A0N,80,60^FH\\^FDABCDEFGHI^FS");
    EXPECT_EQ(large[28], "^FT385,450^A0N,80,45^FH\\^FD123456789^FS");
    l.productName += QLatin1Char('0');
    // A tenth character switches the product name from the 45-wide face at x 385 to the 35-wide
    // face at x 210.
    EXPECT_EQ(boxlabel::pieces(Pack::Large, l)[28], "^FT210,450^A0N,80,35^FH\\^FD1234567890^FS");
    const QList<QByteArray> small = boxlabel::writes(Pack::Small, l);
    ASSERT_EQ(small.size(), 1);
    // A small pack is a single write of all 32 pieces, each ending in a newline, hence 32
    // newlines.
    EXPECT_EQ(small[0].count('\n'), 32);
    EXPECT_TRUE(small[0].endsWith("^PQ2,0,1,Y^XZ\n"));
    // A null product value comes out as the text NULL.
    EXPECT_EQ(boxlabel::productValue(QString()), u"NULL");
}

TEST(BoxLabelBytes, FieldsAreEscapedForTheHexFieldMode)
{
    const struct
    {
        const char *text;
        QByteArray bytes;
    } cases[] = {
        {"82305-N1000", "82305-N1000"},
        {"A^XZ", "A\\5EXZ"},                 // would end the format
        {"~JR", "\\7EJR"},                   // would start a control command
        {"C:\\1", "C:\\5C1"},                // the escape character itself
        {"a\nb\tc", "a\\0Ab\\09c"},
        {"\x7f", "\\7F"},
        {"Café", "Caf\\82"},                 // code page 850
        {"도어 LH", "?? LH"},                 // Hangul is not in the printer's code page
        {"", ""},
    };
    // The cases show ^, ~, the backslash, control characters and 0x7F written as a backslash and
    // two uppercase hex digits. Letters map through code page 850 (é becomes 0x82, also escaped),
    // characters outside it become ?, and empty text gives no bytes.
    for (const auto &c : cases)
        EXPECT_EQ(boxlabel::fieldText(QString::fromUtf8(c.text)), c.bytes) << c.text;
}

TEST(BoxLabelBytes, LabelCountIsAWholeNumberAboveZero)
{
    const struct
    {
        const char *text;
        std::optional<int> count;
    } cases[] = {
        {"1", 1}, {" 3 ", 3}, {"007", 7}, {"99999999", 99999999},
        {"", std::nullopt}, {"0", std::nullopt}, {"00", std::nullopt}, {"1,000", std::nullopt},
        {"-2", std::nullopt}, {"1.5", std::nullopt}, {"2^XA", std::nullopt}, {"100000000", std::nullopt},
    };
    // Accepted: plain digits, trimmed of surrounding spaces, with value 1 to 99999999; leading
    // zeros are allowed. Refused: zero, separators, signs, fractions, ZPL text and 100000000.
    for (const auto &c : cases)
        EXPECT_EQ(boxlabel::parseCount(QString::fromUtf8(c.text)), c.count) << c.text;
    // Only the 14-digit key passes. Thirteen digits, embedded ZPL, full-width digits and empty
    // text are refused.
    EXPECT_TRUE(boxlabel::isBarcodeKey(QStringLiteral("20240315001001")));
    for (const char *bad : {"", "2024031500100", "20240315^FS01", "２０"})
        EXPECT_FALSE(boxlabel::isBarcodeKey(QString::fromUtf8(bad))) << bad;
}

TEST_F(BoxLabel, RefusedCountsSendNothing)
{
    // Each refused count raises a box on purpose, so TearDown must not require none.
    boxesExpected = true;
    const struct
    {
        Pack pack;
        const char *count;
        const char *message;
    } cases[] = {
        {Pack::Large, "0", "대포장출력수가 0 입니다.\n출력할 수 없습니다."},
        {Pack::Small, "0", "소포장출력수가 0 입니다.\n출력할 수 없습니다."},
        {Pack::Large, "", "대포장출력수가 올바르지 않습니다.\n출력할 수 없습니다."},
        {Pack::Small, "1,000", "소포장출력수가 올바르지 않습니다.\n출력할 수 없습니다."},
    };
    for (const auto &c : cases) {
        // Cleared for each case, so count() checks that this one touch raised exactly one box.
        boxes->clear();
        touchLabel(c.pack, QString::fromUtf8(c.count));
        ASSERT_EQ(boxes->count(), 1) << c.count;
        EXPECT_EQ(boxes->last().text, QString::fromUtf8(c.message));
        EXPECT_EQ(boxes->last().title, u"오류");
        EXPECT_EQ(boxes->last().icon, forms::vbCritical);
    }
    // None of the four refused touches wrote anything to the printer.
    EXPECT_EQ(printer.received(), QByteArray());
}

TEST_F(BoxLabel, PortAndProductFailuresSaySo)
{
    boxesExpected = true;
    // A path that cannot be opened makes the send fail with an information box rather than a
    // critical one.
    usePort(QStringLiteral("/nonexistent/ttyNORVA"));
    touchLabel(Pack::Large, QStringLiteral("1"));
    ASSERT_EQ(boxes->count(), 1);
    EXPECT_EQ(boxes->last().text, u"프린터의 연결상태를 확인하세요!!");
    EXPECT_EQ(boxes->last().icon, forms::vbInformation);

    // The port works again for the next label: nothing was left open.
    usePort(printer.port);
    touchLabel(Pack::Small, QStringLiteral("1"));
    // The small label after the failed large one still reaches the printer in full, up to its ^PQ1
    // line.
    EXPECT_TRUE(printer.received().endsWith("^PQ1,0,1,Y^XZ\n"));

    // A product without its master row has its own message and sends nothing.
    boxes->clear();
    // The record still names FG1, but its master row is gone.
    exec(QStringLiteral("DELETE FROM B_PRODUCT_MASTER WHERE product_code = 'FG1'"));
    touchLabel(Pack::Large, QStringLiteral("1"));
    EXPECT_EQ(boxes->texts(), QStringList{QStringLiteral("제품 정보가 없습니다.\n출력할 수 없습니다.")});
    EXPECT_EQ(printer.received(), QByteArray());
}

TEST_F(BoxLabel, NextBarcodeSerialOfADate)
{
    frm_S_Report_Sangsan &s = sangsan();
    // With no rows for the date, the serial starts at 0001 after the yyyyMMdd digits.
    EXPECT_EQ(s.lsBarcodeNo(QStringLiteral("2024-03-15")), u"202403150001");
    exec(QStringLiteral("INSERT INTO S_BARCODE VALUES ('202403150041','2024-03-15'), ('202403140077','2024-03-14')"));
    // The next serial is one past the date's highest, 0041 to 0042. The 14th's 0077 belongs to
    // another date and is ignored.
    EXPECT_EQ(s.lsBarcodeNo(QStringLiteral("2024-03-15")), u"202403150042");
    exec(QStringLiteral("INSERT INTO S_BARCODE VALUES ('202403159999','2024-03-15')"));
    // After 9999 the four serial digits wrap to 0000.
    EXPECT_EQ(s.lsBarcodeNo(QStringLiteral("2024-03-15")), u"202403150000");
}
