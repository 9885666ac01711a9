#include "app/gfx/ReleasePages.h"

#include <sys/mman.h>
#include <unistd.h>

namespace tessera::gfx
{

void ReleasePages(std::span<const std::uint8_t> bytes)
{
#if defined(MADV_PAGEOUT)
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(bytes.data());
    const std::uintptr_t first = (start + page - 1) / page * page;
    const std::uintptr_t end = (start + bytes.size()) / page * page;
    if (first < end)
    {
        // Pages the system cannot read back (the heap's, with no swap) are simply kept.
        madvise(reinterpret_cast<void*>(first), end - first, MADV_PAGEOUT);
    }
#else
    static_cast<void>(bytes);
#endif
}

} // namespace tessera::gfx
