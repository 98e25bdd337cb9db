// The registration window: a new name gets the exact default data file, an existing name is
// replaced only after a Yes, Enter and Escape act as the two buttons, and names that cannot
// safely be a file name are refused before any file is touched.
#include "shell/frm_nm_in.h"
#include "shell/qt_translations.h"
#include "tests/support/fakes.h"
#include "tests/support/modal_driver.h"
#include "widgets/message_box_prompter.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace pako {
namespace {

// The data file of a new player, written out field by field: settings, four names, then
// eight empty record rows. Names here are ASCII or the two kana of "うま".
QByteArray defaultFile(const QString& name)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    QDataStream out(&buf);
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    auto text = [&out](const QString& t) {
        out << qint16(t.size());
        for (QChar c : t) {
            if (c == u'う')
                out << qint32(qint16(0x82A4));
            else if (c == u'ま')
                out << qint32(qint16(0x82DC));
            else
                out << qint32(c.unicode());
        }
    };
    out << qint16(5);
    for (int k = 1; k <= 12; ++k)
        out << qint16(k == 1 ? -1 : 0);
    out << qint16(0) << qint16(0) << qint16(-1) << qint32(400) << qint32(200) << qint16(1);
    text(name);
    for (int i = 1; i <= 3; ++i) {
        out << qint16(i + 1);
        text(QStringLiteral("うま%1").arg(i));
        out << 0.0f << 0.8f;
    }
    for (int r = 1; r <= 8; ++r)
        out << qint32(0) << qint32(0) << qint32(359999) << qint32(0) << qint16(0) << qint16(0) << qint16(0)
            << qint16(0);
    return bytes;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file and folder under root, so a test can see that nothing appeared anywhere.
QStringList tree(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}

class Registration : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    AppState s;
    test::FakePrompter prompter;

    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        ASSERT_TRUE(QDir(tmp.path()).mkdir(QStringLiteral("play")));
        s.session.AppPath = tmp.path() + QStringLiteral("/play/");
        s.session.Play_Mode = PlayMode::GameHigh;
        s.session.UserNM = QStringLiteral("まえのひと");
    }
    QString file(const QString& name) const { return s.session.AppPath + name; }
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QLineEdit* box(frmNM_IN& w) { return w.findChild<QLineEdit*>(QStringLiteral("txtNM_IN")); }
    static void clickOk(frmNM_IN& w)
    {
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("cmdNM_IN0")), Qt::LeftButton);
    }
};

TEST_F(Registration, OpensWithItsPromptAndButtons)
{
    frmNM_IN w(s.session, s.player, prompter, nullptr);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("ピコリン！---【なまえとうろく】"));
    auto* label = w.findChild<QLabel*>(QStringLiteral("lblNM_IN"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("あなたの なまえ を いれてね！"));
    EXPECT_TRUE(box(w)->text().isEmpty());
    EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("cmdNM_IN0"))->text(), QStringLiteral("OK(&O)"));
    EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("cmdNM_IN1"))->text(), QStringLiteral("ｷｬﾝｾﾙ(&C)"));
}

TEST_F(Registration, NewNameWritesTheExactDefaultFile)
{
    frmNM_IN w(s.session, s.player, prompter, nullptr);
    w.show();
    box(w)->setText(QStringLiteral("taro"));
    clickOk(w);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_EQ(w.registeredName(), QStringLiteral("taro"));
    EXPECT_TRUE(w.wasNew());
    const QByteArray expected = defaultFile(QStringLiteral("taro"));
    EXPECT_EQ(expected.size(), 272 + 4 * (4 + 3 * 3));
    EXPECT_EQ(readAll(file(QStringLiteral("taro.dat"))), expected);
    EXPECT_EQ(s.session.UserNM, QStringLiteral("taro"));
    EXPECT_EQ(s.session.UserFile, file(QStringLiteral("taro.dat")));
    EXPECT_EQ(s.player.Own_NM, QStringLiteral("taro"));
    EXPECT_EQ(s.session.Play_Mode, PlayMode::GameHigh);  // registering starts no mode
    EXPECT_EQ(tree(tmp.path()), (QStringList{tmp.path() + "/play", file(QStringLiteral("taro.dat"))}));
}

TEST_F(Registration, ExistingNameAndYesStartsAfresh)
{
    write(QStringLiteral("taro.dat"), QByteArray(400, 'x'));
    write(QStringLiteral("taro.wrg"), QByteArray(10, 'w'));
    write(QStringLiteral("hana.wrg"), QByteArray(10, 'h'));
    prompter.answerYes = true;
    frmNM_IN w(s.session, s.player, prompter, nullptr);
    box(w)->setText(QStringLiteral("taro"));
    clickOk(w);
    EXPECT_EQ(
        prompter.shown,
        QStringList{"まえのデータをけしますよ|このなまえはだれかがいれています。まえのデータをけしてもいいですか？"});
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_FALSE(w.wasNew());
    EXPECT_EQ(readAll(file(QStringLiteral("taro.dat"))), defaultFile(QStringLiteral("taro")));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("taro.wrg"))));
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("hana.wrg"))));
}

TEST_F(Registration, ExistingNameAndNoTouchesNothing)
{
    write(QStringLiteral("taro.dat"), QByteArray(400, 'x'));
    write(QStringLiteral("taro.wrg"), QByteArray(10, 'w'));
    prompter.answerYes = false;
    frmNM_IN w(s.session, s.player, prompter, nullptr);
    w.show();
    box(w)->setText(QStringLiteral("taro"));
    clickOk(w);
    EXPECT_EQ(prompter.shown.size(), 1);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(box(w)->text(), QStringLiteral("taro"));
    EXPECT_EQ(readAll(file(QStringLiteral("taro.dat"))), QByteArray(400, 'x'));
    EXPECT_EQ(readAll(file(QStringLiteral("taro.wrg"))), QByteArray(10, 'w'));
    EXPECT_EQ(s.session.UserNM, QStringLiteral("まえのひと"));
}

TEST_F(Registration, EnterRegistersAndEscapeCloses)
{
    {
        frmNM_IN w(s.session, s.player, prompter, nullptr);
        w.show();
        QTest::keyClicks(box(w), QStringLiteral("jiro"));
        QTest::keyClick(box(w), Qt::Key_Return);
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_TRUE(QFile::exists(file(QStringLiteral("jiro.dat"))));
    }
    {
        frmNM_IN w(s.session, s.player, prompter, nullptr);
        w.show();
        QTest::keyClicks(box(w), QStringLiteral("saburo"));
        QTest::keyClick(box(w), Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.result(), QDialog::Rejected);
        EXPECT_FALSE(QFile::exists(file(QStringLiteral("saburo.dat"))));
    }
    EXPECT_TRUE(prompter.shown.isEmpty());
}

// Enter presses the command button that has the focus, as Space does: OK registers, cancel
// closes without a file.
TEST_F(Registration, EnterPressesTheFocusedButton)
{
    struct Row {
        const char* button;
        const char* name;
        QDialog::DialogCode result;
    };
    for (const Row& row :
         {Row{"cmdNM_IN0", "jiro", QDialog::Accepted}, Row{"cmdNM_IN1", "saburo", QDialog::Rejected}}) {
        SCOPED_TRACE(row.button);
        frmNM_IN w(s.session, s.player, prompter, nullptr);
        w.show();
        QTest::keyClicks(box(w), QString::fromLatin1(row.name));
        QPushButton* button = w.findChild<QPushButton*>(QString::fromLatin1(row.button));
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.result(), row.result);
        EXPECT_EQ(QFile::exists(file(QString::fromLatin1(row.name) + QStringLiteral(".dat"))),
                  row.result == QDialog::Accepted);
    }
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_F(Registration, EmptyNameAsksForOne)
{
    frmNM_IN w(s.session, s.player, prompter, nullptr);
    w.show();
    clickOk(w);
    EXPECT_EQ(prompter.shown, QStringList{"なまえがはいってません|なまえをいれてね！"});
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(tree(tmp.path()), QStringList{tmp.path() + "/play"});
}

// No name may create or delete a file anywhere: each is refused with a message, and the
// temporary folder (the working folder and the one above it) stays exactly as it was.
TEST_F(Registration, UnsafeNamesAreRefusedBeforeAnyFileIsTouched)
{
    write(QStringLiteral("a.dat"), QByteArray(3, 'a'));
    const QStringList before = tree(tmp.path());
    const QString names[] = {
        "../escape",
        "sub/name",
        "back\\slash",
        "c:drive",
        "star*",
        "what?",
        "say\"hi\"",
        "<tag>",
        "pi|pe",
        "tab\tname",
        QString("nul") + QChar(0) + "x",
        QString("bell") + QChar(7),
        QString("del") + QChar(0x7f),
        ".",
        "..",
        " taro",
        "taro ",
        ".hidden",
        "taro.",
        "\u3000たろう",
        "たろう\u3000",
        "😀",
        "café",
        QString(300, QChar(u'a')),
        QString(84, QChar(u'あ')),
    };
    prompter.answerYes = true;
    for (const QString& name : names) {
        prompter.shown.clear();
        frmNM_IN w(s.session, s.player, prompter, nullptr);
        w.show();
        box(w)->setText(name);
        clickOk(w);
        ASSERT_EQ(prompter.shown.size(), 1) << name.toStdString();
        EXPECT_TRUE(prompter.shown[0].startsWith(QStringLiteral("つかえない なまえです|"))) << name.toStdString();
        EXPECT_TRUE(w.isVisible()) << name.toStdString();
        EXPECT_EQ(tree(tmp.path()), before) << name.toStdString();
    }
    EXPECT_EQ(s.session.UserNM, QStringLiteral("まえのひと"));
}

// The longest names that still fit are taken: 244 bytes of name, plus ".dat", plus the seven
// bytes of the temporary name a save writes first.
TEST_F(Registration, NamesAtTheLengthLimitAreTaken)
{
    for (const QString& name : {QString(244, QChar(u'b')), QString(81, QChar(u'あ')), QStringLiteral("ﾀﾛｳ①")}) {
        frmNM_IN w(s.session, s.player, prompter, nullptr);
        box(w)->setText(name);
        clickOk(w);
        EXPECT_EQ(w.result(), QDialog::Accepted) << name.size();
        EXPECT_TRUE(QFile::exists(file(name + QStringLiteral(".dat"))));
    }
    EXPECT_TRUE(prompter.shown.isEmpty());
}

// A data file that cannot be written leaves the window open with a message, keeps the
// program's player, and keeps the old player's review list.
TEST_F(Registration, FailedWriteKeepsEverything)
{
    ASSERT_TRUE(QDir(s.session.AppPath).mkdir(QStringLiteral("taro.dat")));  // a folder where the file would go
    write(QStringLiteral("taro.wrg"), QByteArray(10, 'w'));
    prompter.answerYes = true;
    frmNM_IN w(s.session, s.player, prompter, nullptr);
    w.show();
    box(w)->setText(QStringLiteral("taro"));
    clickOk(w);
    ASSERT_EQ(prompter.shown.size(), 2);
    EXPECT_EQ(prompter.shown[1], QStringLiteral("データ エラー|データを ほぞん できませんでした！"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(readAll(file(QStringLiteral("taro.wrg"))), QByteArray(10, 'w'));
    EXPECT_EQ(s.session.UserNM, QStringLiteral("まえのひと"));
    EXPECT_TRUE(s.session.UserFile.isEmpty());

    // a working folder that is gone: the new name is not registered either
    s.session.AppPath = tmp.path() + QStringLiteral("/gone/");
    prompter.shown.clear();
    frmNM_IN w2(s.session, s.player, prompter, nullptr);
    box(w2)->setText(QStringLiteral("hana"));
    clickOk(w2);
    EXPECT_EQ(prompter.shown, QStringList{"データ エラー|データを ほぞん できませんでした！"});
    EXPECT_NE(w2.result(), QDialog::Accepted);
    EXPECT_FALSE(QDir(tmp.path() + QStringLiteral("/gone")).exists());
}

// The one question that erases a child's records is asked with Qt's own buttons: with Qt's
// Japanese catalogue they read はい and いいえ, No stays the default, and without the catalogue
// the question is still asked (in English buttons) and answered.
TEST(QtTexts, TheEraseQuestionHasJapaneseButtonsWhenTheCatalogueIsThere)
{
    QTemporaryDir noCatalogue;
    struct Row {
        const char* what;
        QString folder;
        bool loads;
        QString yes, no;
    };
    const Row rows[] = {
        {"Qt's translations", defaultQtTranslationsFolder(), true, QStringLiteral("はい(&Y)"),
         QStringLiteral("いいえ(&N)")},
        {"no catalogue", noCatalogue.path(), false, QStringLiteral("&Yes"), QStringLiteral("&No")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::unique_ptr<QTranslator> qtTexts = loadQtTranslations(row.folder);
        EXPECT_EQ(qtTexts != nullptr, row.loads);

        test::ModalDriver modals;
        QString yes, no;
        bool noIsDefault = false;
        modals.then([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            yes = box->button(QMessageBox::Yes)->text();
            no = box->button(QMessageBox::No)->text();
            noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
            box->button(QMessageBox::No)->click();
        });
        MessageBoxPrompter prompter;
        EXPECT_FALSE(
            prompter.askYesNo(nullptr, QStringLiteral("まえのデータをけしますよ"),
                              QStringLiteral("このなまえはだれかがいれています。まえのデータをけしてもいいですか？")));
        EXPECT_EQ(yes, row.yes);
        EXPECT_EQ(no, row.no);
        EXPECT_TRUE(noIsDefault);
    }
}

}  // namespace
}  // namespace pako
