// The registry accessor: one root key, at most one open key, and the text
// read rules that the system check relies on.
#pragma once

#include <windows.h>

#include <string>

// The two views of HKEY_LOCAL_MACHINE\Software on 64-bit Windows: a 32-bit
// program's writes land in the 32-bit one (Wow6432Node). On 32-bit Windows
// both flags are ignored and name the same key.
inline constexpr REGSAM kRegistryViews[] = {KEY_WOW64_64KEY, KEY_WOW64_32KEY};

class TRegistry {
  public:
    // The access asked for by OpenKey; OpenKeyReadOnly asks for its own, in
    // the registry view that this access names (KEY_WOW64_64KEY or _32KEY).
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
    // the data fails after its size was found. Read as UTF-16, so that a
    // path outside the ANSI code page keeps every character.
    std::wstring ReadString(const std::string& name) const;
    // True when the value was deleted from the current key.
    bool DeleteValue(const std::string& name);

  private:
    bool Open(const std::string& key, REGSAM access);

    REGSAM access_;
    HKEY current_ = nullptr;
};
