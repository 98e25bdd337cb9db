// The results window itself: the grid as laid out from a view, the colour swatches, the
// counters of the review views, the sizes and button placement, and the painted background.
#include "common/look.h"
#include "common/race_outcome.h"
#include "records/frm_result.h"
#include "tests/support/fakes.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace pako {
namespace {

AppState raceOver()
{
    AppState s;
    s.session.Play_Mode = PlayMode::Study;
    s.player.Own_Course = 1;
    s.params.Horse_NM = {QString(), QStringLiteral("たろう"), QStringLiteral("うま1"), QStringLiteral("うま2"),
                         QStringLiteral("うま3")};
    const std::array<int16_t, 5> courses{0, 3, 1, 2, 4};
    const std::array<const char*, 5> times{"", "00:41:20", "00:41:20", "00:45:02", "00:47:10"};
    for (int i = 1; i <= 4; ++i) {
        s.outcome.Goal_Course[i] = courses[i];
        s.outcome.Goal_Time[i] = QString::fromLatin1(times[i]);
    }
    return s;
}

TEST(ResultWindow, RaceResultGridSwatchesAndMyJuni)
{
    AppState s = raceOver();
    test::ScriptedRandom rnd{0.5};  // scheme Int(0.5 x 6) + 1 = 4
    frmResult w(ResultKind::RaceResult, s, rnd, nullptr);
    EXPECT_EQ(My_Juni(s.outcome, s.player.Own_Course), 1);  // the player is the second of the tied pair
    EXPECT_EQ(w.backScheme(), 4);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("ピコリン！---【レースけっか】"));

    auto* grid = w.findChild<QTableWidget*>(QStringLiteral("grdResult"));
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(grid->isHidden());
    ASSERT_EQ(grid->rowCount(), 4);
    ASSERT_EQ(grid->columnCount(), 5);
    EXPECT_EQ(grid->horizontalHeaderItem(3)->text(), QStringLiteral("なまえ"));
    EXPECT_EQ(grid->horizontalHeaderItem(3)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(grid->columnWidth(3), twips(2000));
    EXPECT_EQ(grid->item(0, 3)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(grid->item(0, 4)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(grid->item(1, 0)->text(), QStringLiteral("1"));
    EXPECT_EQ(grid->item(2, 0)->text(), QStringLiteral("3"));
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("3ｺｰｽ"));

    // column 2 holds a picture of the course colour and no text
    const std::array<int, 4> colours{0, 12, 13, 9};  // courses 3, 1, 2, 4
    for (int r = 0; r < 4; ++r) {
        QTableWidgetItem* cell = grid->item(r, 2);
        EXPECT_TRUE(cell->text().isEmpty());
        const QPixmap swatch = cell->data(Qt::DecorationRole).value<QPixmap>();
        ASSERT_FALSE(swatch.isNull()) << r;
        EXPECT_EQ(swatch.toImage().pixelColor(2, 2), paletteColor(colours[size_t(r)])) << r;
    }
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(w.findChild<QLabel*>(QStringLiteral("lblSu%1").arg(i))->isHidden());

    // every row is tall enough for its text, and the whole grid is inside the window
    const int pitch = grid->rowHeight(0);
    EXPECT_GE(pitch, grid->fontMetrics().height());
    EXPECT_TRUE(w.rect().contains(grid->geometry()));
    auto* ok = w.findChild<QPushButton*>(QStringLiteral("cmdResult"));
    EXPECT_GT(ok->y(), grid->geometry().bottom());
    EXPECT_EQ(ok->x(), (w.width() - ok->width()) / 2);
}

TEST(ResultWindow, HighTableIsCentredWithTheButtonBelow)
{
    AppState s;
    s.session.Play_Mode = PlayMode::GameHigh;
    s.high.High[1] = HighRec{QStringLiteral("<i>はなこ</i>"), QDateTime(QDate(2024, 3, 5), QTime(9, 30)), 8345};
    test::ScriptedRandom rnd{0.0};
    frmResult w(ResultKind::Records, s, rnd, nullptr);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("ピコリン！---ハイ・スコア【ゲームモード】"));
    EXPECT_EQ(w.width(), twips(6500));
    EXPECT_GE(w.height(), twips(4500));
    auto* grid = w.findChild<QTableWidget*>(QStringLiteral("grdResult"));
    ASSERT_EQ(grid->rowCount(), 10);
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("<i>はなこ</i>"));
    EXPECT_EQ(grid->item(9, 1)->text(), QStringLiteral("**********"));
    // no text is cut short: the date needs more than its laid-out width on some faces
    for (int c = 0; c < grid->columnCount(); ++c)
        EXPECT_LT(grid->fontMetrics().horizontalAdvance(grid->item(0, c)->text()), grid->columnWidth(c) - 4) << c;
    int columns = 0;
    for (int c = 0; c < grid->columnCount(); ++c)
        columns += grid->columnWidth(c);
    EXPECT_LE(columns, grid->viewport()->width());
    EXPECT_NEAR(grid->x(), (w.width() - grid->width()) / 2, 1);
    auto* ok = w.findChild<QPushButton*>(QStringLiteral("cmdResult"));
    const int below = grid->geometry().bottom() + 1;
    EXPECT_NEAR(ok->y() - below, w.height() - ok->geometry().bottom() - 1, 2);  // centred in the space
}

TEST(ResultWindow, ReviewResultShowsCountersWithoutGrid)
{
    AppState s;
    s.session.Play_Mode = PlayMode::Review;
    s.outcome.Right_Su = 4;
    s.outcome.Wrong_Su = 2;
    s.review.WrongCnt = 6;
    test::ScriptedRandom rnd{0.2};
    frmResult w(ResultKind::RaceResult, s, rnd, nullptr);
    EXPECT_TRUE(w.findChild<QTableWidget*>(QStringLiteral("grdResult"))->isHidden());
    for (int i = 1; i <= 4; ++i) {
        auto* caption = w.findChild<QLabel*>(QStringLiteral("lblSu%1").arg(i));
        auto* value = w.findChild<QLabel*>(QStringLiteral("D_Su%1").arg(i));
        EXPECT_FALSE(caption->isHidden());
        EXPECT_FALSE(value->isHidden());
        // the caption never runs under its value
        EXPECT_LE(caption->geometry().right(), value->x());
        EXPECT_GE(caption->width(), caption->fontMetrics().horizontalAdvance(caption->text()));
    }
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("D_Su4"))->text(), QStringLiteral("2"));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("D_Su1"))->text(), QStringLiteral("6"));
}

// The background runs from black at the top to the scheme's colour at the bottom; the white
// heading with its black shadow lies over the top.
TEST(ResultWindow, GradientBackgroundWithHeading)
{
    AppState s = raceOver();
    test::ScriptedRandom rnd{0.99};  // scheme 6: black to cyan
    frmResult w(ResultKind::RaceResult, s, rnd, nullptr);
    const QImage& back = w.background();
    ASSERT_EQ(back.size(), w.size());
    const QColor bottom = back.pixelColor(1, back.height() - 1);
    EXPECT_EQ(bottom.red(), 0);
    EXPECT_GT(bottom.green(), 240);
    EXPECT_GT(bottom.blue(), 240);
    int white = 0;
    for (int y = 0; y < twips(720); ++y)
        for (int x = 0; x < back.width(); ++x)
            white += back.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_GT(white, 50);

    QImage shown(w.size(), QImage::Format_RGB32);
    w.render(&shown);
    EXPECT_EQ(shown.pixel(1, shown.height() - 1), back.pixel(1, back.height() - 1));
}

TEST(ResultWindow, OkCloses)
{
    AppState s = raceOver();
    test::ScriptedRandom rnd{0.1};
    frmResult w(ResultKind::RaceResult, s, rnd, nullptr);
    w.show();
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("cmdResult")), Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace pako
