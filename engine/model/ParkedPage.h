#pragma once
// Parked pages: a document that holds every page keeps the pages nobody is
// looking at as a compact code of their elements rather than as grids and
// cells (a 2,000-page survey holds millions of cells). The code carries every
// field of every element exactly, so a page brought back is the page that
// was parked. Styles are referred to by pointer and formats through a
// dictionary of the page's distinct formats: the code is for this process
// only, never for a file.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class FreeList;
class StringHeader;
class ZunaList;
class ZunaPage;
class ZunaStrings;
class ZunaTable;

// The document side of parking: brings a page's elements back into the
// document's pools.
class PageParking {
public:
    virtual ~PageParking() = default;
    // Reads page's code back into its elements and forgets the code, or
    // moves it to `code` when given (a visit that parks the page again with
    // it). Their texts go into `strings` when given (a visit's own arena),
    // else into the document's.
    virtual void unpark(ZunaPage& page, StringHeader* strings, std::string* code = nullptr) = 0;
    // Parks page (whole) again: with `code` given its elements are known to
    // be what that code says and are simply dropped; otherwise they are
    // written anew. False when the page cannot be parked (it stays whole).
    virtual bool park(ZunaPage& page, std::string* code) = 0;
    // Keeps the arena a visit read texts into, for a page that stays whole.
    virtual void keepStrings(std::unique_ptr<ZunaStrings> strings) = 0;
};

// Writes the elements of an item list (and which of them form the picture
// list) as parked code. False when some element is not one the code carries
// exactly: the page then stays whole. Reads nothing shared: safe on a worker.
bool writeParkedCode(const ZunaList* items, const ZunaList* pictures, std::string& out);

// Where a page's elements are read back to.
struct ParkedPools {
    FreeList& cells;
    FreeList& arrays;
    StringHeader& strings;
    ZunaTable& table;  // formats are shared through its records
};
// Reads the code back: the heads of the item and picture lists. False for a
// code writeParkedCode did not make (nothing is left behind then).
bool readParkedCode(std::string_view code, ParkedPools& pools, ZunaList*& items,
                    ZunaList*& pictures);

// Destroys an item list and gives the cells and grids back to their pools,
// for the next page brought back.
void freeParkedElements(ZunaList* items, FreeList& cells, FreeList& arrays);

// A visit of a page by a walker of the whole document (an export, printing,
// a save, find): a parked page is brought back for the visit and parked
// again afterwards, unless something pinned it meanwhile. A walker that
// changes the page says so, and the page's code is then written anew.
class PageVisit {
public:
    enum class Kind { Reads, Edits };
    explicit PageVisit(ZunaPage* page, Kind kind = Kind::Reads);
    ~PageVisit();
    PageVisit(const PageVisit&) = delete;
    PageVisit& operator=(const PageVisit&) = delete;

private:
    ZunaPage* m_page = nullptr;
    PageParking* m_parking = nullptr;
    Kind m_kind;
    std::string m_code;
    std::unique_ptr<ZunaStrings> m_strings;
};
