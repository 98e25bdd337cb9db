// The about box and the help window.
#include "widgets/frm_about.h"
#include "widgets/help_window.h"
#include "widgets/view_zoom.h"
#include "tests/support/fakes.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>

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
    EXPECT_EQ(labels.size(), 9);  // the five rows, the build's version, two credit rows and the icon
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
        const QRgb frame = shot.pixel(8, 185);  // left of the panel, above the rule line
        EXPECT_EQ(qRed(frame) > 100, c.red);
        EXPECT_EQ(qGreen(frame) > 100, c.green);
        EXPECT_EQ(qBlue(frame) > 100, c.blue);
        EXPECT_NE(frame, previous);
        previous = frame;
        EXPECT_EQ(shot.pixel(200, 60), qRgb(255, 255, 255));  // the white panel covers the middle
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

// The help opens at the zoom of its opener, but never larger than the screen has room for: at a
// big zoom its first size would otherwise put its title bar above the top of the screen.
TEST(HelpWindow, OpensAtTheOpenersZoomWithinTheScreen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(kHelpSource, dir.path() + QStringLiteral("/Pako_Rin.html")));
    const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size() - QSize(16, 40);
    for (const int zoom : {1, 2, 3}) {
        SCOPED_TRACE(zoom);
        QWidget opener;
        applyZoom(&opener, zoom);
        test::FakePrompter prompter;
        showHelp(&opener, dir.path() + u'/', prompter);
        const auto* help = opener.findChild<QWidget*>(QStringLiteral("helpWindow"));
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->size(), QSize(680 * zoom, 600 * zoom).boundedTo(room));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_GE(help->y(), area.top());
        EXPECT_LE(help->y() + help->height() + 40, area.top() + area.height());
    }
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
    EXPECT_TRUE(browser->document()->toHtml().contains(QStringLiteral("otona")));  // the anchor survives loading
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
    for (const QString& wrong :
         {QStringLiteral("考える時間が長くなります"), QStringLiteral("← を押すと、また走り出します"),
          QStringLiteral("← を おせば また はしりだすよ")}) {
        EXPECT_FALSE(html.contains(wrong)) << wrong.toStdString();
    }
    EXPECT_TRUE(child.contains(QStringLiteral("→ を おして うまを とめよう")));
    EXPECT_TRUE(adult.contains(QStringLiteral("一問を考える時間は長くなりません")));
    EXPECT_TRUE(adult.contains(QStringLiteral("→（かんいテンキーでは「とまれ！」）でうまを止める")));
    EXPECT_TRUE(adult.contains(QStringLiteral("止まったうまはそのまま待ちます")));
}

// A folder "help" with the document and files it could ask for, good and bad, and a small
// picture outside it.
struct HelpFolder {
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("help"));
    HelpFolder()
    {
        QDir().mkpath(folder + QStringLiteral("/sub"));
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        picture.save(folder + QStringLiteral("/ok.png"));
        picture.fill(Qt::blue);
        picture.save(dir.filePath(QStringLiteral("outside.png")));
        put(QStringLiteral("big.bin"), QByteArray(3 * 1024 * 1024, 'x'));
        put(QStringLiteral("style.css"), "body { color: black; }");
        // A picture file of a few bytes that claims 50000 x 50000 pixels.
        put(QStringLiteral("huge.ppm"), QByteArray("P6\n50000 50000\n255\n") + QByteArray(30, '\0'));
        mkfifo(QFile::encodeName(folder + QStringLiteral("/fifo.png")).constData(), 0600);
        QFile::link(dir.filePath(QStringLiteral("outside.png")), folder + QStringLiteral("/link-out.png"));
        QFile::link(QStringLiteral("/dev/zero"), folder + QStringLiteral("/link-zero.png"));
        QFile::link(folder + QStringLiteral("/ok.png"), folder + QStringLiteral("/link-in.png"));
    }
    void put(const QString& name, const QByteArray& bytes) const
    {
        QFile f(folder + u'/' + name);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    QString document() const { return folder + QStringLiteral("/Pako_Rin.html"); }
};

// The help viewer loads the document's own files and nothing else: not a device, not a named
// pipe (which would hang it), not a file outside the folder (directly or through a link), not
// a file beyond 2 MB, not a picture that would unpack beyond a sane size, not another scheme.
TEST(HelpWindow, LoadsOnlySaneFilesOfItsOwnFolder)
{
    HelpFolder f;
    f.put(QStringLiteral("Pako_Rin.html"), "<p>help</p>");
    HelpBrowser browser(f.folder);
    browser.setSource(QUrl::fromLocalFile(f.document()));
    ASSERT_TRUE(browser.toPlainText().contains(QStringLiteral("help")));
    struct Case {
        const char* url;
        int type;
        bool loads;
    };
    const Case cases[] = {
        {"ok.png", QTextDocument::ImageResource, true},
        {"link-in.png", QTextDocument::ImageResource, true},
        {"sub/../ok.png", QTextDocument::ImageResource, true},
        {"style.css", QTextDocument::StyleSheetResource, true},
        {"/dev/zero", QTextDocument::ImageResource, false},
        {"file:///dev/zero", QTextDocument::ImageResource, false},
        {"/dev/urandom", QTextDocument::HtmlResource, false},
        {"/proc/self/environ", QTextDocument::HtmlResource, false},
        {"../outside.png", QTextDocument::ImageResource, false},
        {"link-out.png", QTextDocument::ImageResource, false},
        {"link-zero.png", QTextDocument::ImageResource, false},
        {"fifo.png", QTextDocument::ImageResource, false},
        {"big.bin", QTextDocument::HtmlResource, false},
        {"huge.ppm", QTextDocument::ImageResource, false},
        {"sub", QTextDocument::HtmlResource, false},
        {"http://example.com/x.png", QTextDocument::ImageResource, false},
        {"qrc:/x.png", QTextDocument::ImageResource, false},
    };
    const QImage red = QImage(f.folder + QStringLiteral("/ok.png"));
    for (const Case& c : cases) {
        const QVariant got = browser.loadResource(c.type, QUrl(QString::fromLatin1(c.url)));
        const bool loaded =
            c.type == QTextDocument::ImageResource ? got.value<QImage>() == red : !got.toByteArray().isEmpty();
        EXPECT_EQ(loaded, c.loads) << c.url;
        // A refusal is an answer all the same (see below).
        EXPECT_TRUE(got.isValid()) << c.url;
    }
    // The document asks its viewer, and reads the file itself when the viewer has no answer:
    // a refusal must be an answer. (Files that would do no harm read here stand for the rest.)
    for (const char* url : {"big.bin", "../outside.png"}) {
        const QVariant got = browser.document()->resource(QTextDocument::HtmlResource, QUrl(QString::fromLatin1(url)));
        EXPECT_TRUE(got.toByteArray().isEmpty()) << url;
    }
}

// The picture handler of the document loads a picture by its file name itself when the viewer
// gives none: a refused picture (here a link to a picture outside the folder) must not end up
// in the document that way.
TEST(HelpWindow, ARefusedPictureIsNotLoadedBehindTheViewersBack)
{
    HelpFolder f;
    f.put(QStringLiteral("Pako_Rin.html"), "<p>help <img src=\"link-out.png\"> <img src=\"ok.png\"></p>");
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(f.folder);  // the game runs in its folder, so names resolve there too
    HelpBrowser browser(f.folder);
    browser.setSource(QUrl::fromLocalFile(f.document()));
    browser.resize(400, 300);
    const QImage shown = browser.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QDir::setCurrent(cwd);
    // The red picture of the folder is drawn, the blue one from outside is not.
    int red = 0, blue = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            red += shown.pixel(x, y) == qRgb(255, 0, 0);
            blue += shown.pixel(x, y) == qRgb(0, 0, 255);
        }
    }
    EXPECT_EQ(red, 64);
    EXPECT_EQ(blue, 0);
}

// A document that is not a sane file of the help folder (a named pipe, a link to /dev/zero or
// out of the folder, a file beyond 2 MB, a folder) gets the missing-document message, at once.
TEST(HelpWindow, ADocumentThatIsNoSaneFileGivesTheMissingMessage)
{
    struct Case {
        const char* what;
        std::function<void(const HelpFolder&)> make;
    };
    const Case cases[] = {
        {"named pipe", [](const HelpFolder& f) { mkfifo(QFile::encodeName(f.document()).constData(), 0600); }},
        {"link to /dev/zero", [](const HelpFolder& f) { QFile::link(QStringLiteral("/dev/zero"), f.document()); }},
        {"link out of the folder",
         [](const HelpFolder& f) { QFile::link(f.dir.filePath(QStringLiteral("outside.png")), f.document()); }},
        {"beyond 2 MB",
         [](const HelpFolder& f) { f.put(QStringLiteral("Pako_Rin.html"), QByteArray(3 * 1024 * 1024, 'x')); }},
        {"folder", [](const HelpFolder& f) { QDir().mkpath(f.document()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HelpFolder f;
        c.make(f);
        QWidget opener;
        test::FakePrompter prompter;
        showHelp(&opener, f.folder + u'/', prompter);
        EXPECT_EQ(prompter.shown, QStringList{QStringLiteral("ヘルプ|せつめいの ファイルが みつかりません！")});
        EXPECT_EQ(opener.findChild<QWidget*>(QStringLiteral("helpWindow")), nullptr);
    }
}

// The real document with pictures asking for a device, a pipe and a huge file: the window opens
// with the text, the bad pictures left out.
TEST(HelpWindow, BadPicturesInTheDocumentAreLeftOut)
{
    HelpFolder f;
    QString html = readAll(kHelpSource);
    html.replace(QStringLiteral("</body>"),
                 QStringLiteral("<img src=\"/dev/zero\"><img src=\"fifo.png\">"
                                "<img src=\"big.bin\"><img src=\"huge.ppm\">"
                                "<img src=\"link-zero.png\"><img src=\"ok.png\">"
                                "<link rel=\"stylesheet\" href=\"/dev/zero\"></body>"));
    f.put(QStringLiteral("Pako_Rin.html"), html.toUtf8());
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(f.folder);  // the game runs in its folder, so names resolve there too
    QWidget opener;
    test::FakePrompter prompter;
    showHelp(&opener, f.folder + u'/', prompter);
    EXPECT_TRUE(prompter.shown.isEmpty());
    auto* browser = opener.findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("こどもの みんなへ")));
    // Laid out and drawn whole, which loads every picture.
    browser->resize(680, int(browser->document()->size().height()) + 50);
    const QImage shot = browser->grab().toImage();
    QDir::setCurrent(cwd);
    EXPECT_FALSE(shot.isNull());
    EXPECT_EQ(browser->document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("ok.png"))).userType(),
              QMetaType::QImage);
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
