// The registry accessor: keys through the ANSI API, the marker's text as UTF-16.
#include "platform/Registry_win.h"

#include "platform/Errors.h"
#include "platform/WidePath_win.h"

namespace {

// The bits of an access mask that choose the registry view.
constexpr REGSAM kViewBits = KEY_WOW64_64KEY | KEY_WOW64_32KEY;

std::string RelativeToRoot(const std::string& key) {
    return (!key.empty() && key[0] == '\\') ? key.substr(1) : key;
}

}  // namespace

bool TRegistry::Open(const std::string& key, REGSAM access) {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(RootKey, RelativeToRoot(key).c_str(), 0, access, &opened) != ERROR_SUCCESS)
        return false;
    CloseKey();
    current_ = opened;
    return true;
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
    if (!canCreate) return Open(key, access_);
    HKEY opened = nullptr;
    if (RegCreateKeyExA(RootKey, RelativeToRoot(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        access_, nullptr, &opened, nullptr) != ERROR_SUCCESS)
        return false;
    CloseKey();
    current_ = opened;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string& key) {
    const REGSAM view = access_ & kViewBits;
    return Open(key, KEY_READ | view) ||
           Open(key, READ_CONTROL | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | view) ||
           Open(key, KEY_QUERY_VALUE | view);
}

void TRegistry::CloseKey() {
    if (current_ != nullptr) RegCloseKey(current_);
    current_ = nullptr;
}

std::wstring TRegistry::ReadString(const std::string& name) const {
    if (current_ == nullptr) return {};
    // Value names are ANSI text, as everywhere in the program.
    const std::wstring wideName = WideFromAnsi(name);
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(current_, wideName.c_str(), nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS ||
        size == 0)
        return {};
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        throw ERegistryException(FormatMessage1("'%s' のデータ型が不正です", name));
    // Sizes are in bytes; an odd size still gets room for its last byte.
    std::wstring data((size + 1) / sizeof(wchar_t), L'\0');
    DWORD fetched = size;
    if (RegQueryValueExW(current_, wideName.c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(data.data()), &fetched) != ERROR_SUCCESS)
        throw ERegistryException(FormatMessage1("'%s' の取得に失敗しました", name));
    data.resize((fetched + 1) / sizeof(wchar_t));
    if (const auto nul = data.find(L'\0'); nul != std::wstring::npos) data.resize(nul);
    return data;
}

bool TRegistry::DeleteValue(const std::string& name) {
    return current_ != nullptr && RegDeleteValueA(current_, name.c_str()) == ERROR_SUCCESS;
}
