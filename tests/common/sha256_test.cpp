// SHA-256 against the published test vectors of FIPS 180-4's examples, the
// lengths either side of where the padding needs a block of its own, and
// every way of feeding the same bytes in pieces.
#include <gtest/gtest.h>

#include <string>

#include "common/sha256.h"

namespace {

std::string Bytes(size_t cb)
{
    std::string bytes;
    for (size_t i = 0; i < cb; ++i)
        bytes += static_cast<char>(i);
    return bytes;
}

} // namespace

TEST(Sha256, GivesThePublishedDigests)
{
    struct Case {
        const char* what;
        std::string message;
        const char* digest;
    };
    const Case cases[] = {
        {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"896 bits",
         "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopq"
         "rstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {"a million a", std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        // Bytes 0, 1, 2, ...: the length still fits the last block (55),
        // needs a block of its own (56, 63, 119), or the message ends with
        // a block (64, 120). Digests from another implementation.
        {"55 bytes", Bytes(55), "463eb28e72f82e0a96c0a4cc53690c571281131f672aa229e0d45ae59b598b59"},
        {"56 bytes", Bytes(56), "da2ae4d6b36748f2a318f23e7ab1dfdf45acdc9d049bd80e59de82a60895f562"},
        {"63 bytes", Bytes(63), "29af2686fd53374a36b0846694cc342177e428d1647515f078784d69cdb9e488"},
        {"64 bytes", Bytes(64), "fdeab9acf3710362bd2658cdc9a29e8f9c757fcf9811603a8c447cd1d9151108"},
        {"65 bytes", Bytes(65), "4bfd2c8b6f1eec7a2afeb48b934ee4b2694182027e6d0fc075074f2fabb31781"},
        {"119 bytes", Bytes(119), "da18797ed7c3a777f0847f429724a2d8cd5138e6ed2895c3fa1a6d39d18f7ec6"},
        {"120 bytes", Bytes(120), "f52b23db1fbb6ded89ef42a23ce0c8922c45f25c50b568a93bf1c075420bbb7c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.digest, Sha256Hex(c.message.data(), c.message.size()));
    }
}

// A file is read in chunks of any size: one split point anywhere, and a
// million a's in uneven pieces that straddle the blocks, give the digest of
// the whole.
TEST(Sha256, AnySplitOfTheBytesGivesTheSameDigest)
{
    const std::string message = Bytes(200);
    const std::string whole = Sha256Hex(message.data(), message.size());
    for (size_t split = 0; split <= message.size(); ++split) {
        SCOPED_TRACE(split);
        CSha256 digest;
        digest.Add(message.data(), split);
        digest.Add(message.data() + split, message.size() - split);
        EXPECT_EQ(whole, digest.HexDigest());
    }

    const std::string a(1024, 'a');
    CSha256 digest;
    size_t cbLeft = 1000000;
    for (size_t piece = 1; cbLeft > 0; piece = piece % 997 + 7) {
        const size_t cb = piece < cbLeft ? piece : cbLeft;
        digest.Add(a.data(), cb);
        cbLeft -= cb;
    }
    EXPECT_EQ("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0", digest.HexDigest());
}
