// SPDX-License-Identifier: GPL-3.0-or-later
// The profile window on the offscreen platform: the view's refill (also with
// the search field in use), an A-Z
// sort (also with every row selected), Find Next with no match, a key typed
// in the search field (each compared with the refill) and opening a saved
// profile, from OK on the password to the filled list, over 10,000 and
// 100,000 rows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <string>

#include "BenchSummary.h"
#include "DocFixture.h"
#include "ProfileMaker.h"
#include "ProfileTestSupport.h"
#include "doc/FindHistory.h"
#include "doc/ItemList.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
#include "doc/ListCommands.h"

namespace {

constexpr int kRowCounts[] = {10000, 100000};

// A profile window whose document holds items items, refilled once.
struct Window {
    explicit Window(int items) : world(std::make_unique<DocFixture>()) {
        document = world->NewProfile("Bench", kestrelle::bench::kBenchPassword);
        if (document) {
            kestrelle::bench::FillProfile(document->m_profile, items);
            emit document->itemsChanged();
            view = world->ActiveView();
        }
    }
    std::unique_ptr<DocFixture> world;
    CKestrelleDoc* document = nullptr;
    CKestrelleView* view = nullptr;
};

void Refill(benchmark::State& state, int items) {
    Window window(items);
    if (!window.view) return state.SkipWithError("no profile window");
    for (auto _ : state) window.view->OnUpdate();
    if (window.view->List()->RowCount() != items) state.SkipWithError("rows missing");
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(items), benchmark::Counter::kIsIterationInvariantRate);
}

// A refill (after an edit, say) while the search field holds "ab": every
// item is looked at again.
void RefillSearching(benchmark::State& state, int items) {
    Window window(items);
    if (!window.view) return state.SkipWithError("no profile window");
    window.view->SetFilterText(QStringLiteral("ab"));
    const int shown = window.view->List()->RowCount();
    for (auto _ : state) window.view->OnUpdate();
    if (window.view->List()->RowCount() != shown || shown == 0) state.SkipWithError("rows changed");
    state.counters["shown"] = shown;
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(items), benchmark::Counter::kIsIterationInvariantRate);
}

void SortAz(benchmark::State& state, int items, bool allSelected) {
    Window window(items);
    if (!window.view) return state.SkipWithError("no profile window");
    for (auto _ : state) {
        state.PauseTiming();
        window.view->SetSortOrder(0);  // profile order again
        if (allSelected) window.view->List()->SetAllSelected(true);
        state.ResumeTiming();
        window.view->SetSortOrder(1);
    }
    if (allSelected && window.view->List()->SelectedCount() != items) state.SkipWithError("selection lost");
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(items), benchmark::Counter::kIsIterationInvariantRate);
}

void FindNextNoMatch(benchmark::State& state, int items) {
    Window window(items);
    if (!window.view) return state.SkipWithError("no profile window");
    // The program's own history object, as the command passes it.
    CFindHistory history;
    history.m_strLastText = "no item holds this text";
    for (auto _ : state) kestrelle::FindNextItem(*window.view->List(), &history, window.view);
    if (window.view->List()->HasSelection()) state.SkipWithError("something was found");
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(items), benchmark::Counter::kIsIterationInvariantRate);
}

// One key in the search field: the filter goes from before to after (as the
// field sets it, on each key), on rows in profile order or sorted A-Z.
struct FilterKey {
    const char* name;
    const char* before;
    const char* after;
    bool sorted;
    bool afterRefill = false;  // the first key since the profile changed: the texts are folded first
};
// Typing "abc" one key at a time, then Backspace: the first key looks at
// every item (nearly all pass "a"), the next ones only at the rows left;
// Backspace brings items back, so it looks at every item again (and sorts
// what passes when the rows were sorted).
constexpr FilterKey kFilterKeys[] = {
    {"a-first", "", "a", false, true},
    {"a", "", "a", false},
    {"ab", "a", "ab", false},
    {"abc", "ab", "abc", false},
    {"backspace", "abc", "ab", false},
    {"a-sorted", "", "a", true},
    {"backspace-sorted", "abc", "ab", true},
};

void FilterOneKey(benchmark::State& state, int items, FilterKey key) {
    Window window(items);
    if (!window.view) return state.SkipWithError("no profile window");
    if (key.sorted) window.view->SetSortOrder(1);
    const QString before = QString::fromLatin1(key.before), after = QString::fromLatin1(key.after);
    for (auto _ : state) {
        state.PauseTiming();
        window.view->SetFilterText(QString());
        window.view->SetFilterText(before);
        if (key.afterRefill) window.view->OnUpdate();
        state.ResumeTiming();
        window.view->SetFilterText(after);
    }
    state.counters["shown"] = window.view->List()->RowCount();
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(items), benchmark::Counter::kIsIterationInvariantRate);
}

void OpenProfile(benchmark::State& state, int items) {
    auto world = std::make_unique<DocFixture>();
    const QString path = world->PathOf(QStringLiteral("bench.KSF"));
    {
        CKestrelleDoc* document = world->NewProfile("Bench", kestrelle::bench::kBenchPassword);
        if (!document) return state.SkipWithError("no profile window");
        kestrelle::bench::FillProfile(document->m_profile, items);
        if (!world->SaveAs(document, path)) return state.SkipWithError("cannot save the profile");
        world->CloseAll();
    }
    for (auto _ : state) {
        CKestrelleDoc* document = world->OpenProfile(path, kestrelle::bench::kBenchPassword);
        state.PauseTiming();
        CKestrelleView* view = world->ActiveView();
        if (!document || !view || view->List()->RowCount() != items) state.SkipWithError("profile not shown whole");
        world->CloseAll();
        state.ResumeTiming();
    }
}

void RegisterAll() {
    for (const int items : kRowCounts) {
        const std::string n = std::to_string(items);
        benchmark::RegisterBenchmark(("view/refill/" + n).c_str(), Refill, items)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("view/refill-searching/" + n).c_str(), RefillSearching, items)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("view/sort-az/" + n).c_str(), SortAz, items, false)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("view/sort-az-all-selected/" + n).c_str(), SortAz, items, true)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("view/find-next-no-match/" + n).c_str(), FindNextNoMatch, items)
            ->Unit(benchmark::kMillisecond);
        for (const FilterKey& key : kFilterKeys) {
            const std::string name = "view/filter-key-" + std::string(key.name) + "/" + n;
            benchmark::RegisterBenchmark(name.c_str(), FilterOneKey, items, key)->Unit(benchmark::kMillisecond);
            kestrelle::bench::AddComparison("search field, key " + std::string(key.name) + ", " + n + " items", name,
                                            "view/refill/" + n, kestrelle::bench::RatioKind::kTime,
                                            "under 50 ms a key at 100000");
        }
        benchmark::RegisterBenchmark(("view/open-profile/" + n).c_str(), OpenProfile, items)
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

namespace {

// The offscreen platform says for every new window that it cannot pass on
// size hints; that says nothing about the measurement.
QtMessageHandler g_standardHandler = nullptr;

void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("propagateSizeHints"))) return;
    if (g_standardHandler) g_standardHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    g_standardHandler = qInstallMessageHandler(QuietHandler);
    QApplication application(argc, argv);
    RegisterAll();
    return kestrelle::bench::RunWithSummary(argc, argv);
}
