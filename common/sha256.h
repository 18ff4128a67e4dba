// SHA-256 (FIPS 180-4), written here so that no cryptographic library has
// to be loaded: every library a run as SYSTEM loads is one more that could
// be planted beside it.
#pragma once

#include <windows.h>

#include <string>

// A digest fed piece by piece: any split of the same bytes gives the same
// digest as one Add of them all.
class CSha256 {
public:
    CSha256();

    void Add(const void* data, size_t cb);
    // The digest of everything added, as 64 lower-case hex digits. The object
    // is spent afterwards: a new message takes a new object.
    std::string HexDigest();

private:
    // The state before the first byte of a message.
    void Reset();
    // Mixes one 64-byte block into the state.
    void AddBlock(const BYTE* block);

    DWORD m_state[8];
    BYTE m_block[64];
    size_t m_cbInBlock;
    ULONGLONG m_cbTotal;
};

// The digest of cb bytes at data, as CSha256::HexDigest gives it.
std::string Sha256Hex(const void* data, size_t cb);
