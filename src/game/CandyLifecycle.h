// The presence state machine of one candy: present, hidden in a transport, split in halves or removed,
// with the attachments that hold it. Every Try operation answers false on a refused transition, changes
// nothing and never throws; a detach hands back the record of what was attached.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "game/CandyAttachments.h"
#include "game/CandyBody.h"
#include "game/CandyPresence.h"

namespace corvx {

class CandyTransportSession;
class SplitCandyState;

class CandyLifecycle {
public:
    CandyLifecycle(CandyPresence presence, std::shared_ptr<CandyBody> wholeBody,
                   std::shared_ptr<SplitCandyState> split);
    CandyLifecycle(const CandyLifecycle&) = delete;
    CandyLifecycle& operator=(const CandyLifecycle&) = delete;

    CandyPresence Presence() const { return presence; }
    const std::optional<CandyRemovalReason>& RemovalReason() const { return removalReason; }
    const std::shared_ptr<SplitCandyState>& Split() const { return split; }
    const std::shared_ptr<CandyTransportSession>& Transport() const { return transport; }
    const std::shared_ptr<CandyBody>& WholeBody() const { return wholeBody; }

    bool CanEnterTransport() const { return presence == CandyPresence::Present && !Attachments.InLantern; }
    // Hidden, or held by a lantern, a rocket or the ants; the scene writes it into the point.
    bool IsGravitySuppressed() const;
    // Present: the whole body; split: the surviving halves; hidden or removed: none.
    std::vector<std::shared_ptr<CandyBody>> ActiveBodies() const;
    bool HasFailedSplitHalf() const;

    // Present -> Split.
    bool TryBeginSplit(std::shared_ptr<SplitCandyState> splitState);
    // Split -> Present, once the halves have merged.
    bool TryCompleteMerge();
    // Present, not in a lantern -> Hidden for the trip; gives back what the transport detached.
    bool TryHide(std::shared_ptr<CandyTransportSession> trip,
                 std::optional<CandyAttachmentSnapshot>& snapshot);
    // Hidden -> Present, only with the trip that hid the candy.
    bool TryCompleteTransport(const CandyTransportSession* trip);
    // Present -> Removed for good; gives back everything that was attached.
    bool TryRemove(CandyRemovalReason reason, std::optional<CandyAttachmentSnapshot>& snapshot);

    CandyAttachments Attachments;

private:
    std::shared_ptr<CandyBody> wholeBody;
    std::shared_ptr<SplitCandyState> split;
    std::shared_ptr<CandyTransportSession> transport;
    CandyPresence presence;
    std::optional<CandyRemovalReason> removalReason;
};

}  // namespace corvx
