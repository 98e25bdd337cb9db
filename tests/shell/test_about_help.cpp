// The about box and the help window.
#include "widgets/frm_about.h"
#include "widgets/help_window.h"
#include "tests/support/fakes.h"

#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

using namespace pako;

namespace {

const QString kHelpSource = QStringLiteral(PAKO_SOURCE_DIR "/assets/help/Pako_Rin.html");

QString readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

}  // namespace

// Every row of the panel, with its text, colour and weight, shown whole (never cut off at
// the edge of its box or of the white panel) and as plain text.
TEST(AboutBox, ShowsItsRowsWholeOnTheWhitePanel)
{
    test::ScriptedRandom rnd{0.5};
    frmAbout about(rnd, nullptr);
    EXPECT_EQ(about.windowTitle(), QStringLiteral("バージョン情報"));
    EXPECT_EQ(about.size(), QSize(413, 231));
    EXPECT_EQ(rnd.draws(), 1);

    auto* panel = about.findChild<QFrame*>(QStringLiteral("Picture1"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->geometry(), QRect(24, 16, 369, 161));
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(Qt::white));

    struct Row {
        const char* name;
        const char* text;
        QRgb color;
        bool bold;
    };
    const Row rows[] = {
        {"Label2_0", "幼児・小学校低学年用計算ゲームソフト", qRgb(0, 0, 0), true},
        {"Label1", "ピコ リン！", qRgb(255, 0, 0), false},
        {"Label2_1", "Version 1.00", qRgb(0, 0, 255), true},
        {"Label2_2", "Date:", qRgb(0, 0, 0), true},
        {"Label2_6", "October/17/1998", qRgb(0, 128, 0), true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto* label = panel->findChild<QLabel*>(QString::fromLatin1(r.name));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromUtf8(r.text));
        EXPECT_EQ(label->palette().color(QPalette::WindowText).rgb(), r.color);
        EXPECT_EQ(label->font().bold(), r.bold);
    }
    // The version of the build, as --version prints it, on its own line below those rows and
    // above the credits.
    auto* build = panel->findChild<QLabel*>(QStringLiteral("BuildVersion"));
    ASSERT_NE(build, nullptr);
    EXPECT_EQ(build->text(), QStringLiteral("バージョン：pako-rin " PAKO_VERSION));
    int lowest = 0;
    for (const char* name : {"Label2_0", "Label1", "Label2_1", "Label2_2", "Label2_6"})
        lowest = std::max(lowest, panel->findChild<QLabel*>(QString::fromLatin1(name))->geometry().bottom());
    EXPECT_GT(build->geometry().top(), lowest);
    for (const char* name : {"Credit1", "Credit2"}) {
        auto* credit = panel->findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(credit, nullptr);
        EXPECT_GT(credit->geometry().top(), build->geometry().bottom()) << name;
    }

    const QList<QLabel*> labels = panel->findChildren<QLabel*>();
    EXPECT_EQ(labels.size(), 9);   // the five rows, the build's version, two credit rows and the icon
    for (QLabel* label : labels) {
        SCOPED_TRACE(label->objectName().toStdString());
        if (label->objectName() == QStringLiteral("Image1")) {
            EXPECT_FALSE(label->pixmap().isNull());
            EXPECT_EQ(label->geometry(), QRect(7, 7, 75, 68));
            continue;
        }
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_GE(label->width(), label->sizeHint().width());
        EXPECT_TRUE(panel->contentsRect().contains(label->geometry())) << label->text().toStdString();
    }
    EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("Label2_6"))->font().styleHint(), QFont::Serif);
}

TEST(AboutBox, OkCloses)
{
    test::ScriptedRandom rnd{0.1};
    frmAbout about(rnd, nullptr);
    auto* ok = about.findChild<QPushButton*>(QStringLiteral("Command1"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("ＯＫ"));
    EXPECT_EQ(ok->geometry(), QRect(168, 200, 97, 25));
    about.show();
    ok->click();
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

// The frame is a gradient in a scheme drawn at each opening: two openings can differ, and
// not even the highest random number reaches the grey scheme 7.
TEST(AboutBox, FrameColourIsDrawnAnewAndNeverGrey)
{
    struct Case {
        double draw;
        int scheme;
        bool red, green, blue;
    };
    const Case cases[] = {
        {0.0, 1, true, false, false},
        {0.34, 3, false, false, true},
        {0.9999999, 6, false, true, true},
    };
    QRgb previous = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme);
        test::ScriptedRandom rnd{c.draw};
        frmAbout about(rnd, nullptr);
        EXPECT_EQ(about.scheme(), c.scheme);
        const QImage shot = about.grab().toImage();
        const QRgb frame = shot.pixel(8, 185);   // left of the panel, above the rule line
        EXPECT_EQ(qRed(frame) > 100, c.red);
        EXPECT_EQ(qGreen(frame) > 100, c.green);
        EXPECT_EQ(qBlue(frame) > 100, c.blue);
        EXPECT_NE(frame, previous);
        previous = frame;
        EXPECT_EQ(shot.pixel(200, 60), qRgb(255, 255, 255));   // the white panel covers the middle
    }
}

// A missing document gives the player a message and opens nothing.
TEST(HelpWindow, MissingDocumentGivesAMessage)
{
    QTemporaryDir dir;
    QWidget opener;
    test::FakePrompter prompter;
    showHelp(&opener, dir.path() + u'/', prompter);
    EXPECT_EQ(prompter.shown, QStringList{QStringLiteral("ヘルプ|せつめいの ファイルが みつかりません！")});
    EXPECT_EQ(opener.findChild<QWidget*>(QStringLiteral("helpWindow")), nullptr);
}

// The document next to the game opens in the program's own window; asking again brings the
// same window back instead of opening a second.
TEST(HelpWindow, ShowsTheDocumentOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(kHelpSource, dir.path() + QStringLiteral("/Pako_Rin.html")));
    QWidget opener;
    test::FakePrompter prompter;
    showHelp(&opener, dir.path() + u'/', prompter);
    showHelp(&opener, dir.path() + u'/', prompter);
    EXPECT_TRUE(prompter.shown.isEmpty());

    const QList<QWidget*> windows = opener.findChildren<QWidget*>(QStringLiteral("helpWindow"));
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(windows.first()->isVisible());
    EXPECT_TRUE(windows.first()->isWindow());
    auto* browser = windows.first()->findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);
    EXPECT_FALSE(browser->openExternalLinks());
    const QString text = browser->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("こどもの みんなへ")));
    EXPECT_TRUE(text.contains(QStringLiteral("~/.config/Pako_Rin/Pako_Rin.conf")));
    EXPECT_TRUE(browser->document()->toHtml().contains(QStringLiteral("otona")));   // the anchor survives loading
}

// What the help tells about a child who needs time is what the game does: the sum shows only
// once its obstacle is on screen, so a wider spacing gives no more time, and ← sets a horse
// running into the obstacle it could not answer. → stops the horse, which waits for the answer.
TEST(HelpDocument, TellsWhatReallyGivesAChildTime)
{
    const QString html = readAll(kHelpSource);
    const qsizetype parents = html.indexOf(QStringLiteral("<a name=\"otona\">"));
    ASSERT_GT(parents, 0);
    const QString child = html.left(parents);
    const QString adult = html.mid(parents);
    for (const QString& wrong : {QStringLiteral("考える時間が長くなります"), QStringLiteral("← を押すと、また走り出します"),
                                 QStringLiteral("← を おせば また はしりだすよ")}) {
        EXPECT_FALSE(html.contains(wrong)) << wrong.toStdString();
    }
    EXPECT_TRUE(child.contains(QStringLiteral("→ を おして うまを とめよう")));
    EXPECT_TRUE(adult.contains(QStringLiteral("一問を考える時間は長くなりません")));
    EXPECT_TRUE(adult.contains(QStringLiteral("→（かんいテンキーでは「とまれ！」）でうまを止める")));
    EXPECT_TRUE(adult.contains(QStringLiteral("止まったうまはそのまま待ちます")));
}

// The child's part of the document is written in kana only: no kanji a small child cannot read.
TEST(HelpDocument, ChildPartHasNoKanji)
{
    const QString html = readAll(kHelpSource);
    const qsizetype from = html.indexOf(QStringLiteral("<a name=\"kodomo\">"));
    const qsizetype to = html.indexOf(QStringLiteral("<a name=\"otona\">"));
    ASSERT_GT(from, 0);
    ASSERT_GT(to, from);
    const QString child = html.mid(from, to - from);
    const QRegularExpression kanji(QStringLiteral("[\\x{4E00}-\\x{9FFF}]"));
    const QRegularExpressionMatch m = kanji.match(child);
    EXPECT_FALSE(m.hasMatch()) << m.captured().toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
}
