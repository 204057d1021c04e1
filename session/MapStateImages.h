#pragma once
// The agents' state images as the map sender sees them: the window thread publishes the image of
// every agent's tree node after each fold of the tree, the map sender thread reads them. The tree
// itself belongs to the window thread, so the sender never looks at it. Guarded by its own lock,
// taken last (after the agent list's).

#include <cstdint>
#include <mutex>
#include <unordered_map>

class TMapStateImages {
public:
    void Publish(std::unordered_map<int32_t, int32_t> imageByAgentIndex) { Exchange(imageByAgentIndex); }
    // Publishes images and hands back the images published before, whose keys the next round
    // can overwrite without allocating.
    void Exchange(std::unordered_map<int32_t, int32_t>& images)
    {
        std::lock_guard lock(m_mutex);
        m_images.swap(images);
    }
    // 0 (grey) for an agent without a node.
    int32_t Get(int32_t agentIndex) const
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_images.find(agentIndex);
        return it == m_images.end() ? 0 : it->second;
    }

private:
    mutable std::mutex m_mutex;
    std::unordered_map<int32_t, int32_t> m_images;
};
