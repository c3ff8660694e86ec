// The registry accessor over the ANSI registry API.
#include "platform/Registry.h"

#include "platform/Errors.h"

namespace {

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
    return Open(key, KEY_READ) ||
           Open(key, READ_CONTROL | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS) ||
           Open(key, KEY_QUERY_VALUE);
}

void TRegistry::CloseKey() {
    if (current_ != nullptr) RegCloseKey(current_);
    current_ = nullptr;
}

std::string TRegistry::ReadString(const std::string& name) const {
    if (current_ == nullptr) return {};
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(current_, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        size == 0)
        return {};
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        throw ERegistryException(FormatMessage1("'%s' のデータ型が不正です", name));
    std::string data(size, '\0');
    DWORD fetched = size;
    if (RegQueryValueExA(current_, name.c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(data.data()), &fetched) != ERROR_SUCCESS)
        throw ERegistryException(FormatMessage1("'%s' の取得に失敗しました", name));
    data.resize(fetched);
    if (const auto nul = data.find('\0'); nul != std::string::npos) data.resize(nul);
    return data;
}

bool TRegistry::DeleteValue(const std::string& name) {
    return current_ != nullptr && RegDeleteValueA(current_, name.c_str()) == ERROR_SUCCESS;
}
