// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/UStats.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#include "core/Language.h"
#include "display/DxUse.h"
#include "display/UColors.h"
#include "platform/Host.h"
#include "screens/DialogInks.h"

namespace screens {
namespace {

// The numbers are the dialog's button numbers as Command receives them; Command also closes on 0,
// the same as kClose.
enum StatsCommand { kToggle = 1, kWatch = 2, kPlayBoard = 3, kExport = 4, kClose = 5 };

// Layout inside the dialog (the picture's recesses and stripes sit there too).
constexpr int kLabelLeft = 24, kValueRight = 250, kFirstLine = 66, kLineStep = 20;
// The daily block starts below the seven figure lines, whose last line sits at 66 + 6 * 20 = 186.
constexpr int kDailyHeading = 214;
constexpr int kChartLeft = 272, kChartWidth = 404;
constexpr int kScoresHeading = 62, kScoresTop = 84, kScoresHeight = 96;
constexpr int kHistogramHeading = 190, kHistogramTop = 210, kHistogramHeight = 80;
// Row r is drawn at kFirstRow + r * kRowStep, so the seventh row of the list sits at y 434, above
// the caption at 455.
constexpr int kListHeading = 304, kFirstRow = 326, kRowStep = 18, kListLeft = 20, kListRight = 680;
constexpr int kCodeLeft = 206, kScoreRight = 430, kMovesRight = 520, kFlagsLeft = 544;
// The caption under the list, in the small font, above the buttons (y 474).
constexpr int kCaptionTop = 455, kCaptionLeft = 32, kCaptionRight = 672;
// The scores chart splits its 404 pixels into 50 slots of 8 or 9 pixels, one slot for each entry
// of lastScores.
constexpr int kScoreSlots = 50;

// Ink on the parchment, as the other light dialogs use it; the charts' colours.
constexpr Rgb kInk = kParchmentInk, kInkShadow = kParchmentShadow, kHeadInk = kParchmentHeadInk;
constexpr Rgb kProblemInk = kParchmentAlertInk, kChosenInk = kParchmentAlertInk;
constexpr Rgb kBarColour{240, 180, 60}, kBestColour{255, 96, 64}, kHistogramColour{130, 120, 230};
constexpr Rgb kChosenBand{255, 236, 190};

// The one statistics mode. StatsMode creates it on first use, and ResetStatsMode drops it.
std::unique_ptr<tStatsMode> g_stats;

std::string Number(int64_t n) { return std::to_string(n); }

// Mean and median are shown with one digit after the point, so 12.345 becomes "12.3".
std::string OneDecimal(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", v);
  return buffer;
}

void FillRect(Surface& s, const ChartRect& r, Rgb c) { display::FillRect(s, r.x, r.y, r.w, r.h, c); }

// Copies the 32-bit scores into the 64-bit values that ChartBars and Largest take.
std::vector<int64_t> Widen(const std::vector<int32_t>& values) { return {values.begin(), values.end()}; }

// The greatest of the values and scaleMax, never below 0. For example, {3, -2, 7} with scaleMax 5
// gives 7, and no values with scaleMax -4 gives 0.
int64_t Largest(const std::vector<int64_t>& values, int64_t scaleMax) {
  int64_t top = std::max<int64_t>(scaleMax, 0);
  for (const int64_t v : values) top = std::max(top, v);
  return top;
}

// Scales the value against top and truncates, but a positive value keeps at least one pixel. For
// example, value 1, top 1000 and height 96 give 0, which becomes 1.
int BarHeight(int64_t value, int64_t top, int height) {
  if (value <= 0 || top <= 0) return 0;
  return std::max(1, static_cast<int>(value * height / top));
}

}  // namespace

// The plural form is picked from the move count clamped at 0, while the number printed is
// game.moves as given.
std::string InPlayLine(const StatsInPlay& game) {
  const std::string moves =
      core::WithNumber(NP_("%d move", "%d moves", static_cast<uint64_t>(std::max(game.moves, 0))), game.moves);
  // TRANSLATORS: the game on the board, apart from the statistics: its moves ("12 moves") and its score.
  return core::WithTexts(_("In play: %s, %s"), {moves, Number(game.score)});
}

std::vector<ChartRect> ChartBars(const std::vector<int64_t>& values, int64_t scaleMax, int slots, ChartRect area) {
  std::vector<ChartRect> bars;
  if (slots <= 0 || area.w <= 0 || area.h <= 0) return bars;
  const int64_t top = Largest(values, scaleMax);
  const int count = std::min(static_cast<int>(values.size()), slots);
  for (int i = 0; i < count; ++i) {
    const int left = area.x + area.w * i / slots, right = area.x + area.w * (i + 1) / slots;
    const int h = BarHeight(values[static_cast<size_t>(i)], top, area.h);
    bars.push_back({left, area.y + area.h - h, std::max(1, right - left - 1), h});
  }
  return bars;
}

// Each point sits at the centre and top of its bar. A zero value puts its point on the area's
// bottom edge, because that bar has a height of 0.
std::vector<ChartPoint> ChartLine(const std::vector<int64_t>& values, int64_t scaleMax, int slots, ChartRect area) {
  std::vector<ChartPoint> points;
  for (const ChartRect& bar : ChartBars(values, scaleMax, slots, area)) points.push_back({bar.x + bar.w / 2, bar.y});
  return points;
}

// ---- tStatsMode ---------------------------------------------------------------------

tStatsMode::tStatsMode() { Name = "Stats"; }

// Name is set again before the base Load, which builds the path of size.inf from it.
void tStatsMode::Load() {
  Name = "Stats";
  tWindowedMode::Load();
}

// Keeps showBest_, so the first row is chosen from whichever list is showing. It does not redraw.
void tStatsMode::Show(StatsData data) {
  data_ = std::move(data);
  Choice = StatsChoice::kNone;
  ChosenGame = 0;
  chosen_ = Listed().empty() ? -1 : 0;
  copyStatus_.clear();
}

// Choosing the row already chosen changes nothing. A new row clears the copy message, so the
// caption falls back to that game's engine score.
void tStatsMode::ChooseRow(int row) {
  if (row == chosen_) return;
  chosen_ = row;
  copyStatus_.clear();
  Redraw(core::Scene::Recompose);
}

// The index is checked against the list showing. Each of the three outcomes (no code, copied, not
// copied) leaves its message in copyStatus_ for the caption.
void tStatsMode::CopyChosenCode() {
  if (chosen_ < 0 || chosen_ >= static_cast<int>(Listed().size())) return;
  const std::string& code = Listed()[static_cast<size_t>(chosen_)].code;
  if (code.empty())
    copyStatus_ = _("This game's board has no code.");
  else if (platform::CurrentHost().SetClipboardText(code))
    copyStatus_ = core::WithText(_("Board code %s copied."), code);
  else
    copyStatus_ = _("The code cannot be copied here.");
  Redraw(core::Scene::Recompose);
}

const std::vector<StatsGame>& tStatsMode::Listed() const { return showBest_ ? data_.bestGames : data_.recent; }

ChartRect tStatsMode::ScoresChartArea() const { return {X + kChartLeft, Y + kScoresTop, kChartWidth, kScoresHeight}; }
ChartRect tStatsMode::HistogramArea() const {
  return {X + kChartLeft, Y + kHistogramTop, kChartWidth, kHistogramHeight};
}

// Hit rows start one pixel above kFirstRow, as the chosen band does, and are kRowStep high. For
// example, y = Y + 365 gives (365 - 325) / 18 = row 2. Rows past the list or past kStatsListRows
// give -1.
int tStatsMode::RowAt(int x, int y) const {
  if (x < X + kListLeft || x >= X + kListRight || y < Y + kFirstRow - 1) return -1;
  const int row = (y - (Y + kFirstRow - 1)) / kRowStep;
  const int rows = std::min(static_cast<int>(Listed().size()), kStatsListRows);
  return row < rows ? row : -1;
}

std::vector<DialogText> tStatsMode::Texts() const {
  std::vector<DialogText> texts;
  // Both helpers add a font-2 text placed relative to the dialog corner, with the parchment
  // shadow. They differ only in alignment: a left end for labels, a right end for values.
  auto left = [&](int x, int y, std::string text, Rgb colour = kInk) {
    texts.push_back({2, X + x, Y + y, std::move(text), colour.Hex(), kInkShadow.Hex(), TextAlign::Left});
  };
  auto right = [&](int x, int y, std::string text, Rgb colour = kInk) {
    texts.push_back({2, X + x, Y + y, std::move(text), colour.Hex(), kInkShadow.Hex(), TextAlign::Right});
  };
  const StatsData& d = data_;
  const std::pair<const char*, std::string> lines[] = {
      {_("Games played"), Number(d.gamesPlayed)},
      {_("Best score"), Number(d.best)},
      {_("Mean score"), OneDecimal(d.mean)},
      {_("Median score"), OneDecimal(d.median)},
      {_("Tiles collected"), Number(d.tilesCollected)},
      // A plain number: a four-digit count of moves with its word runs into the label.
      {_("Most moves"), Number(d.longestGame)},
      {_("Hiscore entries"), Number(d.hiscoreEntries)},
  };
  // The seven figure lines fall at y 66, 86, ..., 186, with the label at the left and the value
  // right-aligned at x 250.
  int y = kFirstLine;
  for (const auto& [label, value] : lines) {
    left(kLabelLeft, y, label);
    right(kValueRight, y, value);
    y += kLineStep;
  }
  left(kLabelLeft, kDailyHeading, _("Daily board"), kHeadInk);
  left(kLabelLeft, kDailyHeading + kLineStep, _("Today's best"));
  right(kValueRight, kDailyHeading + kLineStep, d.playedToday ? Number(d.todayBest) : std::string(_("not played")));
  left(kLabelLeft, kDailyHeading + 2 * kLineStep, _("Days played"));
  right(kValueRight, kDailyHeading + 2 * kLineStep, Number(d.daysPlayed));
  left(kLabelLeft, kDailyHeading + 3 * kLineStep, _("Streak"));
  right(kValueRight, kDailyHeading + 3 * kLineStep,
        core::WithNumber(NP_("%d day", "%d days", static_cast<uint64_t>(d.streak)), d.streak));

  left(kChartLeft, kScoresHeading, _("Last 50 scores and the best so far"), kHeadInk);
  left(kChartLeft, kHistogramHeading, _("All scores"), kHeadInk);
  // The range shown is the histogram's upper score: binWidth 100 with 20 bins gives "0 .. 1999".
  // The range is left out when bins are missing or binWidth is not positive.
  if (d.binWidth > 0 && !d.histogram.empty())
    right(kChartLeft + kChartWidth, kHistogramHeading,
          "0 .. " + Number(static_cast<int64_t>(d.binWidth) * static_cast<int64_t>(d.histogram.size()) - 1));

  left(kLabelLeft, kListHeading, showBest_ ? _("Best games") : _("Recent games"), kHeadInk);
  // A problem message takes the place of the column headings. It starts 100 pixels left of the
  // chart column and is clipped to one row's height and the list's right edge, so a long message
  // is cut rather than running on.
  if (!d.problem.empty()) {
    DialogText t{
        2, X + kChartLeft - 100, Y + kListHeading, d.problem, kProblemInk.Hex(), kInkShadow.Hex(), TextAlign::Left};
    t.clipLeft = X + kChartLeft - 100;
    t.clipTop = Y + kListHeading - 1;
    t.clipRight = X + kListRight;
    t.clipBottom = Y + kListHeading + kRowStep;
    texts.push_back(std::move(t));
  } else {
    // TRANSLATORS: heading of the list's column of board codes (such as 0K7M-3QPF).
    left(kCodeLeft, kListHeading, _("Board code"), kHeadInk);
    right(kScoreRight, kListHeading, _("Score"), kHeadInk);
    right(kMovesRight, kListHeading, _("Moves"), kHeadInk);
  }
  const std::vector<StatsGame>& games = Listed();
  if (games.empty()) left(kLabelLeft + 8, kFirstRow, _("No games yet: every game you play is kept here."));
  for (int r = 0; r < std::min(static_cast<int>(games.size()), kStatsListRows); ++r) {
    const StatsGame& g = games[static_cast<size_t>(r)];
    // The chosen row's text is drawn in alert ink, over the band that ComposeScene fills behind
    // it.
    const Rgb colour = r == chosen_ ? kChosenInk : kInk;
    const int rowY = kFirstRow + kRowStep * r;
    left(kLabelLeft + 8, rowY, g.date, colour);
    if (!g.code.empty()) left(kCodeLeft, rowY, g.code, colour);
    // TRANSLATORS: in place of a score whose moves, played again, do not reach it.
    right(kScoreRight, rowY, g.unverified ? std::string(_("not verified")) : Number(g.score), colour);
    right(kMovesRight, rowY, Number(g.moves), colour);
    // TRANSLATORS: one letter after a game in the list: the game was helped (hints or undo).
    const std::string assisted = g.assisted ? _("A") : "";
    // TRANSLATORS: one letter after a game in the list: a daily board.
    const std::string daily = g.daily ? _("D") : "";
    // The flags read "A", "D" or "A D"; the space is added only when both are present.
    const std::string flags = assisted + (!assisted.empty() && !daily.empty() ? " " : "") + daily;
    if (!flags.empty()) left(kFlagsLeft, rowY, flags, colour);
  }
  if (d.inPlay)
    texts.push_back({1, X + kCaptionLeft, Y + kCaptionTop, InPlayLine(*d.inPlay), kHeadInk.Hex(), kInkShadow.Hex(),
                     TextAlign::Left});
  // On the right of the caption: what the last copy of a code did, else the chosen game's race.
  std::string aside = copyStatus_;
  // A copy message takes priority. The engine score shows only for a chosen row inside the list
  // whose game has one.
  if (aside.empty() && chosen_ >= 0 && chosen_ < static_cast<int>(games.size()))
    if (const std::optional<int32_t> engine = games[static_cast<size_t>(chosen_)].engineScore)
      aside = core::WithNumber(_("The engine scored %d on this board"), *engine);
  if (!aside.empty())
    texts.push_back({1, X + kCaptionRight, Y + kCaptionTop, aside, kInk.Hex(), kInkShadow.Hex(), TextAlign::Right});
  return texts;
}

void tStatsMode::DrawCharts() const {
  Surface& scene = display::SceneSurface();
  const ChartRect scores = ScoresChartArea();
  const std::vector<int64_t> last = Widen(data_.lastScores), best = Widen(data_.runningBest);
  // Bars and line share one scale, the largest of both series. With best scores up to 800, a score
  // of 400 is 48 of the 96 pixels.
  const int64_t top = Largest(best, Largest(last, 0));
  for (const ChartRect& bar : ChartBars(last, top, kScoreSlots, scores)) FillRect(scene, bar, kBarColour);
  const std::vector<ChartPoint> line = ChartLine(best, top, kScoreSlots, scores);
  display::SetDrawColor(kBestColour);
  for (size_t i = 0; i < line.size(); ++i) {
    const ChartPoint& p = line[i];
    // The last point is joined to the pixel to its right, so a series with a single point still
    // draws a mark.
    const ChartPoint& q = i + 1 < line.size() ? line[i + 1] : ChartPoint{p.x + 1, p.y};
    display::Line(scene, p.x, p.y, q.x, q.y);
    display::Line(scene, p.x, p.y - 1, q.x, q.y - 1);  // two pixels, seen over the bars
  }
  // One slot per bin, scaled to the largest bin. The minimum of one slot only avoids a zero count;
  // with no bins ChartBars returns nothing.
  const int slots = std::max(1, static_cast<int>(data_.histogram.size()));
  for (const ChartRect& bar : ChartBars(data_.histogram, 0, slots, HistogramArea()))
    FillRect(scene, bar, kHistogramColour);
}

// The order is frame, then the chosen band, charts and texts, so the texts stay on top of the
// band.
void tStatsMode::ComposeScene() {
  tWindowedMode::ComposeScene();
  if (chosen_ >= 0)
    FillRect(display::SceneSurface(),
             {X + kListLeft + 4, Y + kFirstRow - 1 + kRowStep * chosen_, kListRight - kListLeft - 8, kRowStep},
             kChosenBand);
  DrawCharts();
  DrawDialogTexts(Texts());
}

void tStatsMode::KeyPress(int key, int character) {
  // Up and Down move the choice within 0 .. rows - 1 without wrapping and do nothing on an empty
  // list. Keys not handled here go to the base.
  const int rows = std::min(static_cast<int>(Listed().size()), kStatsListRows);
  if ((key == platform::kVkUp || key == platform::kVkDown) && rows > 0)
    return ChooseRow(std::clamp(chosen_ + (key == platform::kVkUp ? -1 : 1), 0, rows - 1));
  if (key == platform::kVkReturn) return Command(kWatch);
  if (key == kCopyCodeKey) return CopyChosenCode();
  if (key == kStatsKey) return Command(kClose);
  tWindowedMode::KeyPress(key, character);
}

void tStatsMode::MouseDown(int button, int x, int y) {
  // The base handles the buttons first; a click inside the list then also chooses its row.
  tWindowedMode::MouseDown(button, x, y);
  if (const int row = RowAt(x, y); row >= 0) ChooseRow(row);
}

void tStatsMode::Choose(StatsChoice choice) {
  // With no valid chosen row nothing is chosen and the dialog stays open. Otherwise the caller
  // finds the choice and the game's id once the dialog closes.
  if (chosen_ < 0 || chosen_ >= static_cast<int>(Listed().size())) return;
  Choice = choice;
  ChosenGame = Listed()[static_cast<size_t>(chosen_)].id;
  CloseMode();
}

void tStatsMode::Command(int n) {
  switch (n) {
    case kToggle:
      showBest_ = !showBest_;
      // The other list's first row is chosen, or -1 when that list is empty.
      chosen_ = Listed().empty() ? -1 : 0;
      copyStatus_.clear();
      Redraw(core::Scene::Recompose);
      break;
    case kWatch: Choose(StatsChoice::kWatch); break;
    case kPlayBoard: Choose(StatsChoice::kPlayBoard); break;
    case kExport: Choose(StatsChoice::kExport); break;
    case kClose:
    case 0: CloseMode(); break;
    default: break;
  }
}

// Replaces any overlay that exists with a new one.
void CreateStatsMode() { g_stats = std::make_unique<tStatsMode>(); }
void ResetStatsMode() { g_stats.reset(); }

tStatsMode& StatsMode() {
  if (!g_stats) CreateStatsMode();
  return *g_stats;
}

}  // namespace screens
