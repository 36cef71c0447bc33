// Star totals summed once for screens that ask for them once per pack.
#pragma once

namespace corvx {

// While one lives, Preferences::GetTotalStarsInBox answers every slot from totals made in one pass over
// the packs: the pack strip of a long pack list would otherwise walk every pack's levels once per pack.
// Stars must not change meanwhile. Snapshots may nest; the outermost one holds the totals.
class StarTotalsSnapshot {
public:
    StarTotalsSnapshot();
    ~StarTotalsSnapshot();
    StarTotalsSnapshot(const StarTotalsSnapshot&) = delete;
    StarTotalsSnapshot& operator=(const StarTotalsSnapshot&) = delete;

private:
    bool owner_ = false;
};

}  // namespace corvx
