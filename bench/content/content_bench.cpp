// Loading a long formatted entry into the editor and saving it back; both should stay well under
// 200 ms for 10,000 lines so that opening and saving a long entry feels immediate.
#include "ui/editor/rich_text_editor.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

// Each line becomes five runs, four of text and a "\n" of its own, so 10,000 lines make 50,000
// runs. A list style goes on the "\n" run, because in a Delta the line break carries the format of
// its line.
RichDocument longDocument(int lines) {
    static const char* kinds[] = {"ordered", "bullet", "unchecked", "checked"};
    std::vector<RichDocument::Run> runs;
    for (int i = 0; i < lines; ++i) {
        runs.push_back({QStringLiteral("Line %1 with ").arg(i), nullptr, nullptr});
        runs.push_back({QStringLiteral("bold"), DeltaJson{{"bold", true}}, nullptr});
        runs.push_back({QStringLiteral(" and "), nullptr, nullptr});
        runs.push_back({QStringLiteral("coloured link"),
                        DeltaJson{{"color", "#FF1E88E5"}, {"link", "https://example.org"}},
                        nullptr});
        // Every third line is a list item and the kinds take turns: i = 0, 3, 6 and 9 give
        // ordered, bullet, unchecked and checked, and i = 12 starts again.
        DeltaJson line = i % 3 == 0 ? DeltaJson{{"list", kinds[(i / 3) % 4]}} : DeltaJson();
        runs.push_back({QStringLiteral("\n"), line, nullptr});
    }
    return RichDocument::fromRuns(std::move(runs));
}

void BM_LoadIntoEditor(benchmark::State& state) {
    const RichDocument document = longDocument(static_cast<int>(state.range(0)));
    // One editor serves the whole loop, so after the first pass each load meets an editor that was
    // already given the document.
    RichTextEditor editor;
    for (auto _ : state)
        editor.setRichDocument(document);
}
BENCHMARK(BM_LoadIntoEditor)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ExportFromEditor(benchmark::State& state) {
    const RichDocument document = longDocument(static_cast<int>(state.range(0)));
    RichTextEditor editor;
    editor.setRichDocument(document);
    for (auto _ : state) {
        const std::string json = editor.richDocument().toJson();
        benchmark::DoNotOptimize(json.data());
    }
}
BENCHMARK(BM_ExportFromEditor)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
