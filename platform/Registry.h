// The registry accessor: one root key, at most one open key, and the text
// read rules that the system check relies on.
#pragma once

#include <windows.h>

#include <string>

class TRegistry {
public:
    // The access asked for by OpenKey; OpenKeyReadOnly asks for its own.
    explicit TRegistry(REGSAM access = KEY_ALL_ACCESS) : access_(access) {}
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;
    ~TRegistry() { CloseKey(); }

    HKEY RootKey = HKEY_CURRENT_USER;

    // A path with a leading backslash starts at the root key. True when the
    // key was opened and is now the current key.
    bool OpenKey(const std::string& key, bool canCreate);
    // Tries KEY_READ, then READ_CONTROL with KEY_QUERY_VALUE and
    // KEY_ENUMERATE_SUB_KEYS, then KEY_QUERY_VALUE alone.
    bool OpenKeyReadOnly(const std::string& key);
    void CloseKey();

    // The value as text: empty without a current key, without that value or
    // for data of size 0; REG_SZ and REG_EXPAND_SZ up to the first NUL.
    // Raises ERegistryException for data of another type, or when fetching
    // the data fails after its size was found.
    std::string ReadString(const std::string& name) const;
    // True when the value was deleted from the current key.
    bool DeleteValue(const std::string& name);

private:
    bool Open(const std::string& key, REGSAM access);

    REGSAM access_;
    HKEY current_ = nullptr;
};
