#include "common/sha256.h"

#include <cstring>

namespace {

// The first 32 bits of the fractional parts of the cube roots of the first
// 64 primes (FIPS 180-4, 4.2.2).
const DWORD kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// The first 32 bits of the fractional parts of the square roots of the
// first 8 primes (5.3.3).
const DWORD kInitial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                           0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

DWORD RotateRight(DWORD x, int n)
{
    return (x >> n) | (x << (32 - n));
}

DWORD BigEndianWord(const BYTE* p)
{
    return (static_cast<DWORD>(p[0]) << 24) | (static_cast<DWORD>(p[1]) << 16) | (static_cast<DWORD>(p[2]) << 8) |
           static_cast<DWORD>(p[3]);
}

} // namespace

CSha256::CSha256()
{
    Reset();
}

void CSha256::Reset()
{
    std::memcpy(m_state, kInitial, sizeof m_state);
    m_cbInBlock = 0;
    m_cbTotal = 0;
}

void CSha256::AddBlock(const BYTE* block)
{
    // The message schedule (6.2.2, step 1).
    DWORD w[64];
    for (int t = 0; t < 16; ++t)
        w[t] = BigEndianWord(block + 4 * t);
    for (int t = 16; t < 64; ++t) {
        const DWORD s0 = RotateRight(w[t - 15], 7) ^ RotateRight(w[t - 15], 18) ^ (w[t - 15] >> 3);
        const DWORD s1 = RotateRight(w[t - 2], 17) ^ RotateRight(w[t - 2], 19) ^ (w[t - 2] >> 10);
        w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    DWORD a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    DWORD e = m_state[4], f = m_state[5], g = m_state[6], h = m_state[7];
    for (int t = 0; t < 64; ++t) {
        const DWORD sum1 = RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25);
        const DWORD choose = (e & f) ^ (~e & g);
        const DWORD t1 = h + sum1 + choose + kRound[t] + w[t];
        const DWORD sum0 = RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22);
        const DWORD majority = (a & b) ^ (a & c) ^ (b & c);
        const DWORD t2 = sum0 + majority;
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
    m_state[4] += e;
    m_state[5] += f;
    m_state[6] += g;
    m_state[7] += h;
}

void CSha256::Add(const void* data, size_t cb)
{
    const BYTE* p = static_cast<const BYTE*>(data);
    m_cbTotal += cb;
    // A block begun by an earlier call is filled first; whole blocks are
    // then mixed in from the caller's bytes without a copy.
    if (m_cbInBlock > 0) {
        const size_t cbTake = cb < sizeof m_block - m_cbInBlock ? cb : sizeof m_block - m_cbInBlock;
        std::memcpy(m_block + m_cbInBlock, p, cbTake);
        m_cbInBlock += cbTake;
        p += cbTake;
        cb -= cbTake;
        if (m_cbInBlock < sizeof m_block)
            return;
        AddBlock(m_block);
        m_cbInBlock = 0;
    }
    for (; cb >= sizeof m_block; p += sizeof m_block, cb -= sizeof m_block)
        AddBlock(p);
    std::memcpy(m_block, p, cb);
    m_cbInBlock = cb;
}

std::string CSha256::HexDigest()
{
    // The padding (5.1.1): a one bit, zeros up to 56 bytes into a block, and
    // the message's length in bits, big-endian.
    const ULONGLONG cBits = m_cbTotal * 8;
    static const BYTE kOneBit = 0x80;
    static const BYTE kZeros[64] = {0};
    Add(&kOneBit, 1);
    Add(kZeros, m_cbInBlock <= 56 ? 56 - m_cbInBlock : 64 + 56 - m_cbInBlock);
    BYTE length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = static_cast<BYTE>(cBits >> (56 - 8 * i));
    Add(length, sizeof length);

    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(64);
    for (DWORD word : m_state) {
        for (int shift = 28; shift >= 0; shift -= 4)
            hex += kHex[(word >> shift) & 0xF];
    }
    return hex;
}

std::string Sha256Hex(const void* data, size_t cb)
{
    CSha256 digest;
    digest.Add(data, cb);
    return digest.HexDigest();
}
