#include "core/link/firmware_announcement_watcher.h"

namespace kavrel {

bool FirmwareAnnouncementWatcher::Feed(std::string_view bytes) {
    if (claimed_ || bytes.empty()) return false;
    // Only the tail of the previous chunk and the head of this one can hold
    // a split announcement, so the search never looks at more than that.
    const std::size_t keep = kBootAnnouncement.size() - 1;
    std::string window = tail_;
    window.append(bytes.substr(0, keep));
    if (window.find(kBootAnnouncement) != std::string::npos ||
        bytes.find(kBootAnnouncement) != std::string_view::npos) {
        claimed_ = true;
        tail_.clear();
        port_.Write(kBootAnnouncement);
        return true;
    }
    window = tail_;
    window.append(bytes.substr(bytes.size() > keep ? bytes.size() - keep : 0));
    tail_ = window.substr(window.size() > keep ? window.size() - keep : 0);
    return false;
}

}  // namespace kavrel
