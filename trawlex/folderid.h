#pragma once

#include <QtGlobal>

#include <cstddef>
#include <functional>

namespace trawlex {

// Which folder a path leads to, whatever the path: its device and inode numbers. Two
// paths with equal ids (links, bind mounts) lead to the same folder.
struct FolderId {
    quint64 device = 0;
    quint64 inode = 0;

    friend bool operator==(const FolderId &, const FolderId &) = default;
};

} // namespace trawlex

template<>
struct std::hash<trawlex::FolderId> {
    std::size_t operator()(const trawlex::FolderId &id) const noexcept
    {
        return std::hash<quint64>()(id.inode * 0x9E3779B97F4A7C15ull ^ id.device);
    }
};
