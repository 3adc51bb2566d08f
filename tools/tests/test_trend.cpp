// The trend chart: a hand-worked history as terminal text, alignment of Chinese headers
// by display width, and the SVG rendered by a real renderer with its pixels checked.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/temp_dir.h"
#include "tools/text_width.h"
#include "tools/trend.h"

namespace qztools {
namespace {

// Six numbers, two a draw, and a second zone of three: the same history the omission
// test works out by hand.
History handWorked() {
  Game g;
  g.smallest = 1, g.largest = 6, g.take = 2;
  g.secondSmallest = 1, g.secondLargest = 3;
  return readHistory("1,01,02,+,1\n2,02,03,+,1\n3,01,04,+,2\n4,02,05,+,1\n5,03,04,+,3\n", "f.csv",
                     ReadOptions{g, ""});
}

TEST(Trend, LayoutOfAHandWorkedHistory) {
  TrendLayout t = buildTrend(handWorked(), {3, 2});
  EXPECT_EQ(t.totalDraws, 5);
  ASSERT_EQ(t.rows.size(), 3u);
  // Draws 3, 4, 5; 0 is a hit, else the draws since the last one (6 never comes out:
  // 3, 4, 5 counted from the first draw).
  EXPECT_EQ(t.rows[0].cells, (std::vector<std::vector<int32_t>>{{0, 1, 1, 0, 3, 3}, {1, 0, 3}}));
  EXPECT_EQ(t.rows[1].cells, (std::vector<std::vector<int32_t>>{{1, 0, 2, 1, 0, 4}, {0, 1, 4}}));
  EXPECT_EQ(t.rows[2].cells, (std::vector<std::vector<int32_t>>{{2, 1, 0, 0, 1, 5}, {1, 2, 0}}));
  // Sums 3 5 5 7 7, spans 1 1 3 3 1; the moving average of two reaches back before the
  // first row shown.
  EXPECT_EQ(t.rows[0].sum, 5);
  EXPECT_DOUBLE_EQ(t.rows[0].sumMa, 5.0);
  EXPECT_DOUBLE_EQ(t.rows[1].sumMa, 6.0);
  EXPECT_DOUBLE_EQ(t.rows[2].spanMa, 2.0);
  EXPECT_EQ(t.rows[2].ac, 0);
  EXPECT_EQ(t.shownHits, (std::vector<std::vector<int32_t>>{{1, 1, 1, 2, 1, 0}, {1, 1, 1}}));
  // More rows asked than there are draws: all of them; the first draw's moving average
  // is its own value.
  TrendLayout all = buildTrend(handWorked(), {50, 5});
  ASSERT_EQ(all.rows.size(), 5u);
  EXPECT_DOUBLE_EQ(all.rows[0].sumMa, 3.0);
  EXPECT_EQ(all.rows[0].cells[0], (std::vector<int32_t>{0, 0, 1, 1, 1, 1}));
  EXPECT_THROW(buildTrend(handWorked(), {0, 5}), std::invalid_argument);
}

TEST(Trend, TerminalText) {
  TrendLayout t = buildTrend(handWorked(), {3, 2});
  EXPECT_EQ(renderTrendText(t, {false, false, Lang::kEn}),
            "           | main              | second   |\n"
            "period     |  1  2  3  4  5  6 |  1  2  3 | sum sum_ma span span_ma ac ac_ma\n"
            "3          | *1  1  1 *4  3  3 |  1 *2  3 |   5    5.0    3     2.0  0   0.0\n"
            "4          |  1 *2  2  1 *5  4 | *1  1  4 |   7    6.0    3     3.0  0   0.0\n"
            "5          |  2  1 *3 *4  1  5 |  1  2 *3 |   7    7.0    1     2.0  0   0.0\n"
            "shown_hits |  1  1  1  2  1  0 |  1  1  1 |\n");
  EXPECT_EQ(renderTrendText(t, {false, true, Lang::kEn}),
            "      |main  |sec|\n"
            "period|123456|123| sum span ac\n"
            "3     |O11O33|1O3|   5    3  0\n"
            "4     |1O21O4|O14|   7    3  0\n"
            "5     |21OO15|12O|   7    1  0\n");
  std::string colour = renderTrendText(t, {true, false, Lang::kEn});
  EXPECT_NE(colour.find("| \x1b[1;97;41m 1\x1b[0m \x1b[90m 1\x1b[0m"), std::string::npos);
  EXPECT_NE(colour.find("\x1b[1;97;44m 2\x1b[0m"), std::string::npos);
  EXPECT_EQ(colour.find('*'), std::string::npos);
}

// Display columns at which each '|' of a line stands.
std::vector<size_t> bars(const std::string& line) {
  std::vector<size_t> at;
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '|') at.push_back(displayWidth(line.substr(0, i)));
  return at;
}

TEST(Trend, ChineseHeadersAndPeriodsStayAligned) {
  // Periods in Chinese (ordered by their dates) and a digit game's position blocks.
  History h =
      readHistory("第一期,2024-01-01,1,2,3\n第二期,2024-01-02,4,5,6\n第三期,2024-01-03,7,8,9\n",
                  "f.csv", ReadOptions{*findGame("3d"), ""});
  TrendLayout t = buildTrend(h, {50, 5});
  for (bool narrow : {false, true}) {
    for (Lang lang : {Lang::kEn, Lang::kZh}) {
      std::string text = renderTrendText(t, {false, narrow, lang});
      std::istringstream in(text);
      std::vector<std::string> lines;
      for (std::string l; std::getline(in, l);) lines.push_back(l);
      ASSERT_GE(lines.size(), 4u);
      std::vector<size_t> want = bars(lines[0]);
      ASSERT_EQ(want.size(), 4u) << text;  // three positions
      for (const std::string& l : lines) {
        std::vector<size_t> got = bars(l);
        got.resize(std::min(got.size(), want.size()));
        EXPECT_EQ(got, want) << (narrow ? "narrow " : "wide ") << l;
      }
      if (lang == Lang::kZh) {
        EXPECT_NE(text.find("百位"), std::string::npos);
        EXPECT_NE(text.find("期号"), std::string::npos);
        EXPECT_NE(text.find("和值"), std::string::npos);
      }
    }
  }
}

struct Png {
  std::vector<uint8_t> rgba;
  uint32_t width = 0, height = 0;
  std::array<int, 3> at(double x, double y) const {
    size_t i = (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
  }
};

Png readPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Png p;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return p;
  image.format = PNG_FORMAT_RGBA;
  p.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, p.rgba.data(), 0, nullptr)) return {};
  p.width = image.width, p.height = image.height;
  return p;
}

std::array<int, 3> rgb(const char* hex) {
  unsigned v = static_cast<unsigned>(std::strtoul(hex + 1, nullptr, 16));
  return {static_cast<int>(v >> 16), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)};
}

void expectColour(const Png& png, double x, double y, const char* hex, const char* what) {
  auto got = png.at(x, y), want = rgb(hex);
  for (size_t c = 0; c < 3; ++c)
    EXPECT_NEAR(got[c], want[c], 12) << what << " at " << x << "," << y;
}

// cx, cy of the first <circle class="cls" cx=".." cy=".." ...>; -1 when there is none.
std::pair<double, double> firstCircle(const std::string& svg, const std::string& cls) {
  const std::string open = "<circle class=\"" + cls + "\" cx=\"";
  size_t at = svg.find(open);
  if (at == std::string::npos) return {-1, -1};
  const char* p = svg.c_str() + at + open.size();
  char* end = nullptr;
  double cx = std::strtod(p, &end);
  if (std::string_view(end).substr(0, 6) != "\" cy=\"") return {-1, -1};
  return {cx, std::strtod(end + 6, nullptr)};
}

TEST(Trend, SvgRendersInARealRenderer) {
  ASSERT_EQ(std::system("command -v rsvg-convert >/dev/null"), 0)
      << "rsvg-convert is missing: scripts/deps.sh installs librsvg2-bin";
  Game g;
  g.smallest = 1, g.largest = 6, g.take = 2;
  g.secondSmallest = 1, g.secondLargest = 3;
  // A period that XML must escape, and Chinese in the title.
  History h = readHistory("1,01,02,+,1\n2,02,03,+,1\n3&<4>,2024-01-03,01,04,+,2\n", "f.csv",
                          ReadOptions{g, ""});
  TrendLayout t = buildTrend(h, {50, 2});
  std::string svg = renderTrendSvg(t, {Lang::kZh, "走势图 <test> & co", "第二行"});
  EXPECT_EQ(svg, renderTrendSvg(t, {Lang::kZh, "走势图 <test> & co", "第二行"}));
  EXPECT_NE(svg.find("3&amp;&lt;4&gt;"), std::string::npos);
  EXPECT_NE(svg.find("走势图 &lt;test&gt; &amp; co"), std::string::npos);
  EXPECT_NE(svg.find("'WenQuanYi Zen Hei'"), std::string::npos);
  EXPECT_NE(svg.find("'Microsoft YaHei'"), std::string::npos);
  EXPECT_NE(svg.find("'PingFang SC'"), std::string::npos);

  qz::testing::TempDir dir;
  std::string in = dir.write("trend.svg", svg), out = dir.file("trend.png");
  ASSERT_EQ(std::system(("rsvg-convert -o " + out + " " + in).c_str()), 0);
  Png png = readPng(out);
  ASSERT_GT(png.width, 0u);

  expectColour(png, 2, 2, "#ffffff", "background");
  auto [hx, hy] = firstCircle(svg, "hit");
  ASSERT_GT(hx, 0);
  expectColour(png, hx, hy - 6, "#d62828", "main-zone hit");  // above the number's glyphs
  auto [sx, sy] = firstCircle(svg, "hit2");
  ASSERT_GT(sx, 0);
  expectColour(png, sx, sy - 6, "#1c5fd4", "second-zone hit");
  auto [mx, my] = firstCircle(svg, "sum");
  ASSERT_GT(mx, 0);
  expectColour(png, mx, my, "#e8590c", "sum line");
  auto [ax, ay] = firstCircle(svg, "ac");
  expectColour(png, ax, ay, "#7048e8", "AC line");
  // The first row drew 1 and 2: the cell of 3 holds no ball.
  auto cell = png.at(hx + 40, hy - 6);
  EXPECT_GT(cell[1], 200) << "an empty cell";
}

}  // namespace
}  // namespace qztools
