// What the browser does with a result page once it has arrived, on a 10 MB page in GBK
// labelled gb2312 and holding 2,000 tables: decoding to UTF-8, parsing, and innerText of
// every table, alone and together (bytes per second of the page).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/web/charset.h"
#include "platform/web/html.h"

namespace {

using qz::web::HtmlDocument;

constexpr int kTables = 2000;

// About 10 MB: 2,000 tables of 50 draws each, the Chinese labels in GBK.
const std::string& page() {
  static const std::string bytes = [] {
    const std::string kaiJiangHaoMa = "\xBF\xAA\xBD\xB1\xBA\xC5\xC2\xEB";  // 开奖号码
    std::string p =
        "<html><head><meta charset=\"gb2312\"><title>" + kaiJiangHaoMa + "</title></head><body>\n";
    char row[256];
    int draw = 0;
    for (int t = 0; t < kTables; ++t) {
      p += "<table class=\"kj\">\n<tr><th>" + kaiJiangHaoMa + "</th><th>NO.</th></tr>\n";
      for (int r = 0; r < 50; ++r, ++draw) {
        std::snprintf(row, sizeof row,
                      "<tr><td>%07d</td><td class=\"hm\"> %02d %02d %02d %02d %02d %02d "
                      "</td><td>%s</td><td>&nbsp;%d</td></tr>\n",
                      2024000 + draw, draw % 33 + 1, (draw * 7) % 33 + 1, (draw * 11) % 33 + 1,
                      (draw * 13) % 33 + 1, (draw * 17) % 33 + 1, (draw * 19) % 33 + 1,
                      kaiJiangHaoMa.c_str(), draw % 16 + 1);
        p += row;
      }
      p += "</table>\n";
    }
    p += "</body></html>\n";
    return p;
  }();
  return bytes;
}

size_t renderAll(const HtmlDocument& doc) {
  size_t chars = 0;
  for (const auto& table : doc.getElementsByTagName("TABLE")) chars += table.innerText().size();
  return chars;
}

void BM_DecodeGbk(benchmark::State& state) {
  const std::string& p = page();
  for (auto _ : state) benchmark::DoNotOptimize(qz::web::decodeToUtf8(p, "gb18030"));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.size()));
}
BENCHMARK(BM_DecodeGbk)->Unit(benchmark::kMillisecond);

void BM_ParsePage(benchmark::State& state) {
  const std::string& p = page();
  for (auto _ : state) {
    HtmlDocument doc = HtmlDocument::parsePage(p, "text/html", {});
    benchmark::DoNotOptimize(&doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.size()));
}
BENCHMARK(BM_ParsePage)->Unit(benchmark::kMillisecond);

void BM_InnerTextOfEveryTable(benchmark::State& state) {
  const std::string& p = page();
  HtmlDocument doc = HtmlDocument::parsePage(p, "text/html", {});
  if (doc.getElementsByTagName("TABLE").size() != kTables) {
    state.SkipWithError("the page does not hold 2,000 tables");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(renderAll(doc));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.size()));
}
BENCHMARK(BM_InnerTextOfEveryTable)->Unit(benchmark::kMillisecond);

// The whole work of a finished page: decode, parse, innerText of all 2,000 tables.
void BM_ParseAndInnerText(benchmark::State& state) {
  const std::string& p = page();
  for (auto _ : state) {
    HtmlDocument doc = HtmlDocument::parsePage(p, "text/html", {});
    benchmark::DoNotOptimize(renderAll(doc));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.size()));
  state.counters["page_MB"] = static_cast<double>(p.size()) / 1e6;
}
BENCHMARK(BM_ParseAndInnerText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
