// The layout of a panel's printed sheets: the item build under the progress window, the choice
// between a saved layout and the automatic one, the automatic rows, the saved-layout load and the
// positioning edit with its undo. One engine for every sheet kind of the three panel classes;
// each named operation only says which slot, paper, builder and validity test it uses.
//
// Page coordinates are millimetres, origin at the page's lower-left corner, y upwards. An item's
// box is its contour list's extents; placing it at (x0, y0) puts the box's top-left corner there.
#include "panels/pannello.h"

#include "kernel/curves/tolerances.h"
#include "platform/reporter.h"
#include "platform/text_format.h"
#include "shared/settings/ini_text.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora {

namespace {

constexpr int kMsgKeepHandLayout = 62825;
constexpr int kMsgItemFailed = 62944;
constexpr int kMsgRestartAdvised = 62945;
// Paper and chords within this of the values a layout was made for still take that layout (mm).
constexpr double kLayoutMatchTolerance = 1.0;

CSheetLayoutUi* g_sheetLayoutUi = nullptr;

// Item builds with a copy of the panel: fewer items than this are built one after the other,
// where copies of the panel and threads would cost more than they save.
constexpr int kMinItemsApart = 3;
std::atomic<int> g_itemBuildThreads { 0 };

// Where the reports of the item being built on this thread go, while items are built apart.
thread_local std::vector<Message>* t_itemMessages = nullptr;

// The reporter while items are built apart: what an item's build reports is kept for the calling
// thread to pass on in the items' order, answered as a box nobody is asked answers; anything
// else goes on as it came.
class CItemMessages final : public Reporter {
public:
    explicit CItemMessages(Reporter& previous) : m_previous(previous) { }
    Answer Report(const Message& message) override
    {
        if (!t_itemMessages)
            return m_previous.Report(message);
        t_itemMessages->push_back(message);
        return FirstButtonAnswer(message.buttons);
    }
    void PassOn(const std::vector<Message>& messages)
    {
        for (const Message& m : messages)
            m_previous.Report(m);
    }

private:
    Reporter& m_previous;
};

// One item built apart: what its build appended and reported.
struct CBuiltItem {
    std::vector<std::unique_ptr<CSheetItem>> items;
    std::vector<Message> messages;
    bool done = false;
};

std::string PlacementKey(int key, const char* field)
{
    return StrFormat("Centina#%i_%s", key, field);
}

struct ItemBox {
    double left;
    double top;
    double width;
    double height;
};

ItemBox BoxOf(const CSheetItem& item)
{
    const CViewExtents& e = item.m_contours.m_extents;
    return { e.left, e.top, e.right - e.left, e.top - e.bottom };
}

// The placement file of the panel: empty (every key its default) when there is none yet.
CIniText ReadPlacementFile(const std::filesystem::path& path)
{
    CIniText file;
    if (!path.empty())
        file.Load(path);
    return file;
}

// A count read from the file, kept within what a panel may hold.
int SavedPageCount(const CIniText& file, const std::string& section)
{
    return std::clamp(file.GetInt(section, "NumPagine", 0), 0, CPannelloBase::kMaxPages);
}

} // namespace

CSheetLayoutUi* CurrentSheetLayoutUi()
{
    return g_sheetLayoutUi;
}

CSheetLayoutUi* SetSheetLayoutUi(CSheetLayoutUi* ui)
{
    CSheetLayoutUi* previous = g_sheetLayoutUi;
    g_sheetLayoutUi = ui;
    return previous;
}

// ---- the engine ---------------------------------------------------------------------------------

void CPannelloBase::SetItemBuildThreads(int threads)
{
    g_itemBuildThreads = std::max(threads, 0);
}

int CPannelloBase::ItemBuildThreads()
{
    const int set = g_itemBuildThreads;
    return set > 0 ? set : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

bool CPannelloBase::BuildItemsApart(const CSheetKind& kind, CSheetItemList& items, IPanelProgress* progress)
{
    const int count = kind.count;
    const int workers = std::min(ItemBuildThreads(), count) - 1;
    if (!kind.build || !kind.copy || count < kMinItemsApart || workers < 1)
        return false;
    // The last item is built here, on the panel itself, which is then left as the build of one
    // item after the other leaves it. Each worker first copies the panel, all of them before
    // anything changes it, then takes the other items as they come.
    const int last = count - 1;
    std::vector<CBuiltItem> built(static_cast<size_t>(count));
    std::mutex guard;
    std::condition_variable ready;
    int started = 0;
    int copied = 0;
    int copies = 0;
    std::atomic<int> next { 0 };
    std::atomic<bool> stop { false };
    const kernel::CKTolerances tolerances = kernel::KernelGetTolerances();
    const auto work = [&] {
        const kernel::KernelThreadTolerances own(tolerances);
        std::unique_ptr<CItemBuilder> copy;
        try {
            copy = kind.copy();
        } catch (...) {
        }
        {
            const std::lock_guard<std::mutex> lock(guard);
            ++copied;
            copies += copy ? 1 : 0;
        }
        ready.notify_all();
        for (int i = 0; copy && !stop && (i = next++) < last;) {
            CBuiltItem made;
            t_itemMessages = &made.messages;
            try {
                made.items = copy->Build(i);
            } catch (...) {
            }
            t_itemMessages = nullptr;
            made.done = true;
            {
                const std::lock_guard<std::mutex> lock(guard);
                built[static_cast<size_t>(i)] = std::move(made);
            }
            ready.notify_all();
        }
        // The kernel objects of the copy go back to this thread's pools.
        copy.reset();
    };

    CItemMessages messages(CurrentReporter());
    const ScopedReporter reporting(messages);
    // Stopped and joined on every way out, before the reporter is put back.
    struct Workers {
        std::atomic<bool>& stop;
        std::vector<std::thread> threads;
        ~Workers()
        {
            stop = true;
            for (std::thread& t : threads)
                t.join();
        }
    } pool { stop, {} };
    try {
        for (int t = 0; t < workers; ++t) {
            pool.threads.emplace_back(work);
            ++started;
        }
    } catch (...) {
    }
    {
        std::unique_lock<std::mutex> lock(guard);
        ready.wait(lock, [&] { return copied == started; });
        if (copies == 0)
            return false;
    }

    CBuiltItem& own = built[static_cast<size_t>(last)];
    t_itemMessages = &own.messages;
    try {
        items.AddNewWithKey(last);
        BuildIsolated(last, [&] { kind.build(last); });
    } catch (...) {
    }
    t_itemMessages = nullptr;
    own.items = items.ReleaseOwned();
    own.done = true;

    int placed = -1;
    for (int i = 0; i < count && !StopFlag; ++i) {
        placed = i;
        CBuiltItem& item = built[static_cast<size_t>(i)];
        {
            std::unique_lock<std::mutex> lock(guard);
            ready.wait(lock, [&] { return item.done; });
        }
        messages.PassOn(item.messages);
        for (std::unique_ptr<CSheetItem>& made : item.items)
            items.AddOwned(std::move(made));
        if (progress) {
            progress->SetProgress(i + 1, count);
            if (!progress->PumpMessages())
                StopFlag = 1;
        }
    }
    // Stopped before the last item: the panel is left as the item it stopped after leaves it,
    // built again here, what it reports already passed on.
    if (StopFlag && placed >= 0 && placed < last) {
        std::vector<Message> again;
        t_itemMessages = &again;
        try {
            items.AddNewWithKey(placed);
            BuildIsolated(placed, [&] { kind.build(placed); });
        } catch (...) {
        }
        t_itemMessages = nullptr;
    }
    return true;
}

bool CPannelloBase::BuildIsolated(int index, const std::function<void()>& step)
{
    // A builder throws where its step cannot go on (bad input, no usable geometry); memory is
    // sound after a C++ exception, so the other items are still built.
    try {
        step();
        return true;
    } catch (const std::exception&) {
    } catch (...) {
    }
    ReportMessage(MessageKind::Plain, MessageButtons::Ok, kMsgItemFailed, index + 1);
    ReportMessage(MessageKind::Plain, MessageButtons::Ok, kMsgRestartAdvised);
    return false;
}

bool CPannelloBase::ArrangeSheets(const CSheetKind& kind)
{
    if (kind.slot < 0 || kind.slot > 2)
        return false;
    CPanelSheet& sheet = Sheets[kind.slot];

    if (sheet.Items.GetSize() == 0) {
        CSheetLayoutUi* ui = CurrentSheetLayoutUi();
        StopFlag = 0;
        std::unique_ptr<IPanelProgress> progress = ui ? ui->OpenProgress(&StopFlag) : nullptr;
        SheetProgress = progress.get();
        if (progress && !progress->PumpMessages())
            StopFlag = 1;
        if (kind.buildAll) {
            if (!StopFlag)
                kind.buildAll();
        } else if (StopFlag || !BuildItemsApart(kind, sheet.Items, progress.get())) {
            for (int i = 0; i < kind.count && !StopFlag; ++i) {
                sheet.Items.AddNewWithKey(i);
                if (kind.build)
                    BuildIsolated(i, [&] { kind.build(i); });
                if (progress) {
                    progress->SetProgress(i + 1, kind.count);
                    if (!progress->PumpMessages())
                        StopFlag = 1;
                }
            }
        }
        SheetProgress = nullptr;
        progress.reset();
        if (StopFlag) {
            // A part-built list would pass for the whole sheet at the next Arrange.
            sheet.Items.RemoveAll();
            return false;
        }
    }

    const int count = kind.buildAll ? sheet.Items.GetSize() : kind.count;
    // A paper never chosen (and not measurable from the drawings, as the nose sheets of a CNC
    // panel without a cut path): the smallest page that holds the largest item with its margins,
    // never a page of -1 mm.
    double width = kind.width;
    double height = kind.height;
    if (!(width > 0.0) || !(height > 0.0)) {
        double largestWidth = 0.0;
        double largestHeight = 0.0;
        for (int i = 0; i < sheet.Items.GetSize(); ++i) {
            const ItemBox box = BoxOf(*sheet.Items.GetAt(i));
            largestWidth = std::max(largestWidth, box.width);
            largestHeight = std::max(largestHeight, box.height);
        }
        const double g = Impostazioni.BordoFormato;
        if (!(width > 0.0))
            width = largestWidth + 2 * g;
        if (!(height > 0.0))
            height = largestHeight + 2 * g;
    }
    const LayoutKeys keys = KeysOfLayout(kind.slot);
    const int savedPages = SavedPageCount(ReadPlacementFile(GetPanFilePath()), keys.section);

    // A saved layout with more pages than items was not written by this program: it is not
    // offered.
    bool keep = false;
    const bool valid = (!kind.isValid || kind.isValid()) && savedPages <= std::max(count, 0);
    if (valid && (savedPages > 0 || sheet.Pages.GetSize() > 0) && AskYesNo(kMsgKeepHandLayout)) {
        keep = true;
        if (sheet.Pages.GetSize() == 0)
            LoadLayoutItems(sheet.Pages, sheet.Items, keys.section, width, height);
    }
    if (!keep)
        ArrangeSheetsAutomatically(sheet.Pages, sheet.Items, width, height, count);

    CSavedLayout& layout = Layouts[kind.slot];
    layout.DxFormato = width;
    layout.DyFormato = height;
    layout.Corda0 = Corda0;
    layout.Corda1 = Corda1;
    layout.NumParti = count;
    layout.Impostata = 1;
    return true;
}

bool CPannelloBase::IsLayoutValid(int slot, double width, double height, int count) const
{
    if (slot < 0 || slot > 2)
        return false;
    const CSavedLayout& layout = Layouts[slot];
    return layout.Impostata != 0 && std::fabs(width - layout.DxFormato) < kLayoutMatchTolerance
        && std::fabs(height - layout.DyFormato) < kLayoutMatchTolerance
        && std::fabs(Corda0 - layout.Corda0) < kLayoutMatchTolerance
        && std::fabs(Corda1 - layout.Corda1) < kLayoutMatchTolerance && count == layout.NumParti;
}

void CPannelloBase::LoadLayoutItems(
    CSheetPageList& pages, CSheetItemList& items, const std::string& section, double width, double height)
{
    const CIniText file = ReadPlacementFile(GetPanFilePath());
    const int pageCount = SavedPageCount(file, section);
    pages.RemoveAll();
    for (int p = 0; p < pageCount; ++p)
        pages.AddPage(width, height);
    for (int i = 0; i < items.GetSize(); ++i) {
        CSheetItem& item = *items.GetAt(i);
        const int key = item.m_nKey;
        item.m_dOffsetX = file.GetDouble(section, PlacementKey(key, "xOffset"), 0.0);
        item.m_dOffsetY = file.GetDouble(section, PlacementKey(key, "yOffset"), 0.0);
        item.m_nMirrorX = file.GetInt(section, PlacementKey(key, "FLIP_X"), 0);
        item.m_nMirrorY = file.GetInt(section, PlacementKey(key, "FLIP_Y"), 0);
        const int page = file.GetInt(section, PlacementKey(key, "iPagina"), 0);
        if (page >= 0 && page < pageCount)
            pages.GetAt(page)->m_items.AddShared(&item);
    }
}

void CPannelloBase::ArrangeSheetsAutomatically(
    CSheetPageList& pages, CSheetItemList& items, double width, double height, int count)
{
    pages.RemoveAll();
    int n = count < 0 ? items.GetSize() : std::min(count, items.GetSize());
    if (n <= 0)
        return;
    const double g = Impostazioni.BordoFormato;
    CSheetPage* page = nullptr;
    const auto place = [&](CSheetItem& item, const ItemBox& box, double x0, double y0) {
        item.m_dOffsetX = x0 - box.left;
        item.m_dOffsetY = y0 - box.top;
        item.m_nMirrorX = item.m_nMirrorY = 0;
        item.m_nSelected = 0;
        page->m_items.AddShared(&item);
    };

    // X: right end of the current row, Y: its top, rowHeight: its tallest item so far. Every pass
    // either places an item or starts a page whose first item is then placed without a test, so
    // the loop ends after at most 2n passes.
    int i = 0;
    int j = n - 1;
    bool newPage = true;
    double rowHeight = -1.0;
    double x = 0.0;
    double y = 0.0;
    while (i < n) {
        if (newPage) {
            page = pages.GetAt(pages.AddPage(width, height));
            y = height;
            x = 0.0;
        }
        CSheetItem& a = *items.GetAt(i);
        const ItemBox boxA = BoxOf(a);
        if (!newPage && y - 2 * g - boxA.height < 0) {
            newPage = true;
            rowHeight = -1.0;
            continue;
        }
        const double x0 = x + g;
        const double y0 = y - g;
        if (newPage || x + boxA.width + 2 * g < width) {
            place(a, boxA, x0, y0);
            x += boxA.width + g;
            rowHeight = std::max(rowHeight, boxA.height);
        } else {
            // The smallest items come last (the tip): one of them may still fill the row's end,
            // if it fits below the row's top as well as before the page's right edge.
            CSheetItem& b = *items.GetAt(j);
            const ItemBox boxB = BoxOf(b);
            if (x + boxB.width + 2 * g < width && y - 2 * g - boxB.height >= 0) {
                place(b, boxB, x0, y0);
                x += boxB.width + g;
                rowHeight = std::max(rowHeight, boxB.height);
                --n;
                --j;
                continue;
            }
            x = boxA.width + g;
            y -= rowHeight + g;
            if (y - 2 * g - boxA.height < 0) {
                newPage = true;
                rowHeight = -1.0;
                continue;
            }
            place(a, boxA, g, y - g);
            rowHeight = boxA.height;
        }
        newPage = false;
        ++i;
    }
}

bool CPannelloBase::EditLayout(int slot, double width, double height)
{
    if (slot < 0 || slot > 2)
        return false;
    CPanelSheet& sheet = Sheets[slot];
    // The paper the layout was made on when none was chosen.
    if (!(width > 0.0) || !(height > 0.0)) {
        width = Layouts[slot].DxFormato;
        height = Layouts[slot].DyFormato;
    }
    std::vector<CSheetPlacement> before;
    CopySheetPlacements(sheet.Pages, before);
    std::vector<CSheetPage*> pages;
    for (int p = 0; p < sheet.Pages.GetSize(); ++p)
        pages.push_back(sheet.Pages.GetAt(p));
    CSheetLayoutUi* ui = CurrentSheetLayoutUi();
    const bool confirmed = ui && ui->RunPositioning(pages, width, height);
    PlacementConfirmed = confirmed ? 1 : 0;
    if (!confirmed)
        RestoreSheetPlacements(sheet.Pages, before, sheet.Items, width, height);
    return confirmed;
}

void CPannelloBase::CopySheetPlacements(const CSheetPageList& pages, std::vector<CSheetPlacement>& placements)
{
    placements.clear();
    for (int p = 0; p < pages.GetSize(); ++p) {
        const CSheetItemList& placed = pages.GetAt(p)->m_items;
        for (int k = 0; k < placed.GetSize(); ++k) {
            const CSheetItem& item = *placed.GetAt(k);
            placements.push_back({ item.m_nKey, item.m_strName, item.m_dOffsetX, item.m_dOffsetY,
                item.m_nMirrorX, item.m_nMirrorY, item.m_nSelected, p });
        }
    }
}

void CPannelloBase::RestoreSheetPlacements(CSheetPageList& pages,
    const std::vector<CSheetPlacement>& placements, CSheetItemList& items, double width, double height)
{
    pages.RemoveAll();
    int lastPage = 0;
    for (const CSheetPlacement& s : placements)
        lastPage = std::max(lastPage, s.page);
    for (int p = 0; p <= lastPage; ++p)
        pages.AddPage(width, height);
    for (const CSheetPlacement& s : placements) {
        if (s.key < 0 || s.key >= items.GetSize() || s.page < 0)
            continue;
        CSheetItem& item = *items.GetAt(s.key);
        item.m_nKey = s.key;
        item.m_strName = s.name;
        item.m_dOffsetX = s.offsetX;
        item.m_dOffsetY = s.offsetY;
        item.m_nMirrorX = s.mirrorX;
        item.m_nMirrorY = s.mirrorY;
        item.m_nSelected = s.selected;
        pages.GetAt(s.page)->m_items.AddShared(&item);
    }
}

// ---- ribbed panel -------------------------------------------------------------------------------
// Sheets and Layouts: 0 ribs, 1 nose ribs, 2 cut contours. Formati: 1 ribs (and cut contours),
// 2 nose parts.

bool CPannello::ArrangeRibSheets()
{
    ResolveAutomaticFormats();
    // One rib after the other: the program's test of the progress window times this build of the
    // largest panel against the window's half second, which a build side by side no longer takes.
    return ArrangeSheets({ 0, Formati[1].Dx, Formati[1].Dy, NumCentine, [this](int i) { BuildRibSheetItems(i); },
        {}, [this] { return IsRibLayoutValid(); }, {} });
}

bool CPannello::ArrangeContourSheets()
{
    ResolveAutomaticFormats();
    return ArrangeSheets({ 2, Formati[1].Dx, Formati[1].Dy, NumCentine, [this](int i) { BuildContourSheetItems(i); },
        {}, [this] { return IsContourLayoutValid(); },
        [this] { return CopyForItems(2, &CPannello::BuildContourSheetItems); } });
}

bool CPannello::ArrangeNoseSheets()
{
    ResolveAutomaticFormats();
    return ArrangeSheets({ 1, Formati[2].Dx, Formati[2].Dy, NumCentine,
        [this](int i) { BuildNoseRibItems(i); }, {}, [this] { return IsNoseLayoutValid(); },
        [this] { return CopyForItems(1, &CPannello::BuildNoseRibItems); } });
}

bool CPannello::IsRibLayoutValid() const
{
    return IsLayoutValid(0, Formati[1].Dx, Formati[1].Dy, NumCentine);
}

bool CPannello::IsContourLayoutValid() const
{
    return IsLayoutValid(2, Formati[1].Dx, Formati[1].Dy, NumCentine);
}

bool CPannello::IsNoseLayoutValid() const
{
    return IsLayoutValid(1, Formati[2].Dx, Formati[2].Dy, NumCentine);
}

void CPannello::EditRibLayout()
{
    EditLayout(0, Formati[1].Dx, Formati[1].Dy);
}

void CPannello::EditContourLayout()
{
    EditLayout(2, Formati[1].Dx, Formati[1].Dy);
}

void CPannello::EditNoseLayout()
{
    EditLayout(1, Formati[2].Dx, Formati[2].Dy);
}

// ---- foam panels --------------------------------------------------------------------------------
// Sheets and Layouts: 0 templates (CNC: cutting paths), 1 nose templates, 2 cut contours.
// Formati: 1 templates (and cut contours), 2 nose parts. A saved nose-template layout is always
// offered: nothing of it is compared.

bool CPannello_Pol::ArrangeNoseSheets()
{
    ResolveAutomaticFormats();
    return ArrangeSheets({ 1, Formati[2].Dx, Formati[2].Dy, NumDimeNaso,
        [this](int a) { BuildNoseTemplateItems(a); }, {}, {}, {} });
}

bool CPannello_Pol::IsTemplateLayoutValid() const
{
    return IsLayoutValid(0, Formati[1].Dx, Formati[1].Dy, Sheets[0].Items.GetSize());
}

bool CPannello_Pol::IsContourLayoutValid() const
{
    return IsLayoutValid(2, Formati[1].Dx, Formati[1].Dy, Sheets[2].Items.GetSize());
}

void CPannello_Pol::EditNoseLayout()
{
    EditLayout(1, Formati[2].Dx, Formati[2].Dy);
}

bool CPannello_Pol_Cnc::ArrangeNoseSheets()
{
    ResolveAutomaticFormats();
    return ArrangeSheets({ 1, Formati[2].Dx, Formati[2].Dy, NumDimeNaso,
        [this](int a) { BuildNoseTemplateItems(a); }, {}, {}, {} });
}

void CPannello_Pol_Cnc::EditNoseLayout()
{
    EditLayout(1, Formati[2].Dx, Formati[2].Dy);
}

} // namespace velmora
