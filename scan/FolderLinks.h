// Which folders with a reparse point the walk enters. Links of any kind
// (symbolic links, junctions, every other name surrogate) lead to a place
// that is reached elsewhere, or lead back into the tree: they are not
// entered. Every other reparse folder is an ordinary folder to the user:
// cloud placeholders (OneDrive), deduplicated folders, volume mount points.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The tag that junctions and volume mount points share.
constexpr std::uint32_t kMountPointTag = 0xA0000003;

// Whether a folder whose reparse point has the tag is entered; a folder
// whose tag is not told (0) may be a link and is not. For the mount
// point tag the substitute name tells a volume ("\??\Volume{...}\") from a
// junction to a folder; it is read only for that tag.
bool EntersReparseFolder(std::uint32_t tag, std::wstring_view substituteName);

// The substitute name held in the reparse data of a mount point (as
// FSCTL_GET_REPARSE_POINT returns it); empty when the data is not whole.
std::wstring MountPointSubstituteName(std::string_view reparseData);
