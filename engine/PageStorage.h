#pragma once
// Where one page is built when it is not built in the document's own pools:
// the document's pools in small, dropped with the page once what is kept of
// it is made, or taken over by the document when the page itself stays.
// A reader that built its pages in the document's pools would grow them
// with the file even though it keeps only a code of each page.

#include <memory>

#include "baselib/BlockHeader.h"
#include "baselib/FreeList.h"
#include "engine/CTabvane32Doc.h"
#include "engine/model/ZunaCell.h"
#include "engine/model/ZunaCellArray.h"
#include "engine/model/ZunaPage.h"

struct PageStorage {
    FreeList cells{CTabvane32Doc::CellsPerBlock, sizeof(ZunaCell)};
    FreeList arrays{CTabvane32Doc::ArraysPerBlock, sizeof(ZunaCellArray)};
    FreeList pages{1, sizeof(ZunaPage)};
    ZunaStrings strings{CTabvane32Doc::StringBlockBytes};
    int builtOn = -1;  // the worker whose allocator it came from (LoaderWorkers::current)

    // The document takes over every block: what was built here lives on
    // with the document's own elements.
    void giveTo(CTabvane32Doc& doc) {
        doc.cellPool->adopt(cells);
        doc.arrayPool->adopt(arrays);
        doc.pagePool->adopt(pages);
        doc.strings->adopt(strings);
    }
};

// What a page source gives for a page whose worker handed the sink only what
// it prepared of it: an empty page nothing reads (see PageSource::buildPage),
// made once in storage of its own.
class StandInPage {
public:
    StandInPage() = default;
    ~StandInPage() {
        if (m_page) destroyElement(m_page);
    }
    StandInPage(const StandInPage&) = delete;
    StandInPage& operator=(const StandInPage&) = delete;

    ZunaPage& page() {
        if (!m_page) {
            m_storage = std::make_unique<PageStorage>();
            m_page = ZunaPage::create(m_storage->pages, ZunaRect{});
        }
        return *m_page;
    }

private:
    std::unique_ptr<PageStorage> m_storage;
    ZunaPage* m_page = nullptr;
};
