// The presence state machine of one candy: present, hidden in a transport, split in halves or removed,
// with the attachments that hold it. Every Try operation answers false on a refused transition, changes
// nothing and never throws; a detach hands back the record of what was attached.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "game/CandyAttachments.h"
#include "game/CandyBody.h"
#include "game/CandyPresence.h"

namespace corvx {

class CandyTransportSession;
class SplitCandyState;

// The active bodies of one candy as references into the candy's own state (at most the two halves):
// walked several times a tick, so without a list of their own. Valid until the candy's presence changes.
class ActiveBodyRefs {
public:
    class Iterator {
    public:
        explicit Iterator(const std::shared_ptr<CandyBody>* const* at) : at(at) {}
        const std::shared_ptr<CandyBody>& operator*() const { return **at; }
        Iterator& operator++() {
            ++at;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return at != other.at; }

    private:
        const std::shared_ptr<CandyBody>* const* at;
    };

    void Add(const std::shared_ptr<CandyBody>& body) { bodies[count++] = &body; }
    Iterator begin() const { return Iterator(bodies.data()); }
    Iterator end() const { return Iterator(bodies.data() + count); }
    size_t size() const { return count; }
    bool empty() const { return count == 0; }

private:
    std::array<const std::shared_ptr<CandyBody>*, 2> bodies{};
    size_t count = 0;
};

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
    // The same bodies in the same order, without copying them into a list.
    ActiveBodyRefs ActiveBodiesInPlace() const;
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
