// Registry links met by the registry operations, made for real in the
// prefix: a link that a path names goes as itself, a link inside a tree goes
// and its target stays, and a link on the way to a key is followed only
// where it stays whose the path's root is. Links, targets and what remains
// are made and checked with plain Win32 calls.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/files.h"
#include "framework/handles.h"
#include "registry/regaccess.h"
#include "support/registrylink.h"
#include "support/scratch.h"
#include "support/snapshot.h"

namespace {

// A key below a root, as the tests place links and their targets.
struct Place {
    HKEY root;
    std::string subKey;
};

// What a link's target holds: a tree with a value on each of its two levels,
// and a value beside it.
void MakeTarget(const Place& target)
{
    SetRegString(target.root, target.subKey, "v", "target");
    SetRegString(target.root, target.subKey + "\\Tree", "v", "tree");
    SetRegString(target.root, target.subKey + "\\Tree\\Sub", "v", "sub");
}

void ExpectTargetKept(const Place& target)
{
    EXPECT_EQ("target", GetRegString(target.root, target.subKey, "v")) << target.subKey;
    EXPECT_EQ("tree", GetRegString(target.root, target.subKey + "\\Tree", "v")) << target.subKey;
    EXPECT_EQ("sub", GetRegString(target.root, target.subKey + "\\Tree\\Sub", "v")) << target.subKey;
}

// "HKEY_CURRENT_USER\<path> leads to <where>" upper-case, as the tests
// compare what an operation says of a link on the way.
std::string LinkText(const std::string& rootName, const std::string& path, const Place& target)
{
    return UpperAscii(rootName + "\\" + path + " leads to " + NativeKeyName(target.root, target.subKey));
}

std::string Upper(const std::wstring& text)
{
    return UpperAscii(Utf8Text(text));
}

// The running account's SID, as its hive is named below HKEY_USERS.
std::string RunningUserSid()
{
    const std::string users = "\\REGISTRY\\USER\\";
    const std::string name = NativeKeyName(HKEY_CURRENT_USER, "Software");
    if (name.compare(0, users.size(), users) != 0)
        return "";
    return name.substr(users.size(), name.find('\\', users.size()) - users.size());
}

// Scratch keys in each place a link may start from or lead to: the running
// account's registry (also through HKEY_USERS), the machine's, the classes
// root, the default user's hive and the running account's classes hive.
class RegLinksTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_sid = RunningUserSid();
        ASSERT_FALSE(m_sid.empty());
        ASSERT_FALSE(RegKeyExists(HKEY_CLASSES_ROOT, m_classes)) << "left over by another test";
        ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_USERS, ".DEFAULT", 0, KEY_ALL_ACCESS, m_defaultUser.put()));
        m_defaultScratch.reset(new ScratchKey(m_defaultUser.get()));
        // Windows loads a user's classes beside the user's hive; the prefix
        // has none, so the test makes that key and removes it again.
        m_madeUserClasses = !RegKeyExists(HKEY_USERS, UserClassesHive());
        CreateRegKey(HKEY_USERS, UserClassesHive() + "\\" + m_user.SubKey());
    }
    void TearDown() override
    {
        DeleteRegKeyTree(HKEY_CLASSES_ROOT, m_classes);
        const std::string made = m_madeUserClasses ? UserClassesHive() : UserClassesHive() + "\\" + m_user.SubKey();
        DeleteRegKeyTree(HKEY_USERS, made);
        m_defaultScratch.reset();
    }

    std::string UserClassesHive() const { return m_sid + "_Classes"; }

    enum Where { user, userThroughUsers, userClasses, machine, classesRoot, defaultUser };
    Place At(Where where) const
    {
        switch (where) {
        case user:
            return User();
        case userThroughUsers:
            return UserThroughUsers();
        case userClasses:
            return UserClasses();
        case machine:
            return Machine();
        case classesRoot:
            return ClassesRoot();
        case defaultUser:
            break;
        }
        return DefaultUser();
    }

    Place User() const { return {HKEY_CURRENT_USER, m_user.SubKey()}; }
    Place Machine() const { return {HKEY_LOCAL_MACHINE, m_machine.SubKey()}; }
    Place UserThroughUsers() const { return {HKEY_USERS, m_sid + "\\" + m_user.SubKey()}; }
    Place ClassesRoot() const { return {HKEY_CLASSES_ROOT, m_classes}; }
    Place DefaultUser() const { return {m_defaultUser.get(), m_defaultScratch->SubKey()}; }
    Place UserClasses() const { return {HKEY_USERS, UserClassesHive() + "\\" + m_user.SubKey()}; }

    static Place Below(const Place& place, const std::string& relative)
    {
        return {place.root, place.subKey + "\\" + relative};
    }

    ScratchKey m_user;
    ScratchKey m_machine{HKEY_LOCAL_MACHINE};
    const std::string m_classes = "CleanupTests." + std::to_string(GetCurrentProcessId());
    CUniqueKey m_defaultUser;
    std::unique_ptr<ScratchKey> m_defaultScratch;
    std::string m_sid;
    bool m_madeUserClasses = false;
};

} // namespace

// The key a path names is a link: the tree deletion and its look find the
// link, and the deletion takes the link alone. The values of a link are
// those of where it leads, which here is not the user's: refused.
TEST_F(RegLinksTest, ALinkThatThePathNamesGoesAsItselfAndItsTargetStays)
{
    const Place target = Below(Machine(), "Target");
    MakeTarget(target);
    const std::string link = User().subKey + "\\Link";
    const RegistryLink made(HKEY_CURRENT_USER, link, NativeKeyName(target.root, target.subKey));
    ASSERT_EQ("target", GetRegString(HKEY_CURRENT_USER, link, "v"));

    const CRegValueKey values(link.c_str(), HKEY_CURRENT_USER);
    EXPECT_EQ(static_cast<LONG>(kLinkOnTheWay), values.Delete("v"));
    EXPECT_EQ(LinkText("HKEY_CURRENT_USER", link, target), Upper(values.LinkAt()));
    EXPECT_EQ(ERROR_SUCCESS, FindRegKey(link.c_str(), HKEY_CURRENT_USER));
    EXPECT_EQ(ERROR_SUCCESS, DeleteRegTree(link.c_str(), HKEY_CURRENT_USER));

    EXPECT_FALSE(RegKeyExistsAsItself(HKEY_CURRENT_USER, link));
    ExpectTargetKept(target);
}

// The values of a link that stays in the hive are those of where it leads,
// as the system's own links need (WoW64's Software\Classes leads into
// Classes\Wow6432Node).
TEST_F(RegLinksTest, TheValuesOfALinkWithinTheHiveAreThoseOfItsTarget)
{
    const Place target = Below(User(), "Target");
    MakeTarget(target);
    const std::string link = User().subKey + "\\Link";
    const RegistryLink made(HKEY_CURRENT_USER, link, NativeKeyName(target.root, target.subKey));

    EXPECT_EQ(L"target", ReadRegStringW(link.c_str(), L"v", HKEY_CURRENT_USER));
    EXPECT_EQ(ERROR_SUCCESS, CRegValueKey(link.c_str(), HKEY_CURRENT_USER).Delete("v"));

    EXPECT_FALSE(RegValueExists(target.root, target.subKey, "v"));
    EXPECT_TRUE(RegKeyExistsAsItself(HKEY_CURRENT_USER, link));
}

// Inside a tree nothing is followed: each link in it goes as the link,
// whether it leads out of the hive or to a key beside the tree.
TEST_F(RegLinksTest, ALinkInsideATreeGoesAndItsTargetStays)
{
    const Place machineTarget = Below(Machine(), "Target");
    const Place besideTarget = Below(User(), "Beside");
    MakeTarget(machineTarget);
    MakeTarget(besideTarget);
    const std::string tree = User().subKey + "\\Tree";
    SetRegString(HKEY_CURRENT_USER, tree + "\\a\\a1", "v", "1");
    SetRegString(HKEY_CURRENT_USER, tree + "\\z", "v", "1");
    const RegistryLink out(HKEY_CURRENT_USER, tree + "\\a\\Out",
                           NativeKeyName(machineTarget.root, machineTarget.subKey));
    const RegistryLink beside(HKEY_CURRENT_USER, tree + "\\m",
                              NativeKeyName(besideTarget.root, besideTarget.subKey));

    EXPECT_EQ(ERROR_SUCCESS, DeleteRegTree(tree.c_str(), HKEY_CURRENT_USER));

    EXPECT_FALSE(RegKeyExistsAsItself(HKEY_CURRENT_USER, tree));
    ExpectTargetKept(machineTarget);
    ExpectTargetKept(besideTarget);
}

// A key of the path above the named key is a link. It is followed where it
// leads within whose the root is: the machine's keys for a machine path,
// the same user's hive and classes for a user's path (below HKEY_USERS the
// user whose hive the path's first name is), and for the classes root the
// machine's or the running account's. Anywhere else nothing is touched and
// the operation says where the path led.
TEST_F(RegLinksTest, ALinkOnTheWayIsFollowedOnlyWhereItStaysWhoseTheRootIs)
{
    struct Case {
        const char* what;
        Where from;   // where the path, and the link "Way" on it, lie
        Where to;     // where the link leads
        bool followed;
    };
    const Case cases[] = {
        {"user to user", user, user, true},
        {"user to the user's classes", user, userClasses, true},
        {"user to machine", user, machine, false},
        {"user to another user", user, defaultUser, false},
        {"machine to machine", machine, machine, true},
        {"machine to user", machine, user, false},
        {"users' user to the same user", userThroughUsers, user, true},
        {"users' user to machine", userThroughUsers, machine, false},
        {"users' user to another user", userThroughUsers, defaultUser, false},
        {"classes root to the running user", classesRoot, user, true},
        {"classes root to machine", classesRoot, machine, true},
        {"classes root to another user", classesRoot, defaultUser, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Place from = At(c.from);
        const Place target = Below(At(c.to), "Target");
        CreateRegKey(from.root, from.subKey);
        MakeTarget(target);
        const std::string path = from.subKey + "\\Way\\Tree";
        std::wstring linkAt;
        LONG rc = ERROR_SUCCESS;
        {
            const RegistryLink way(from.root, from.subKey + "\\Way", NativeKeyName(target.root, target.subKey));
            rc = DeleteRegTree(path.c_str(), from.root, &linkAt);
        }
        if (c.followed) {
            EXPECT_EQ(ERROR_SUCCESS, rc);
            EXPECT_EQ(L"", linkAt);
            EXPECT_FALSE(RegKeyExists(target.root, target.subKey + "\\Tree"));
            EXPECT_EQ("target", GetRegString(target.root, target.subKey, "v"));
        } else {
            EXPECT_EQ(static_cast<LONG>(kLinkOnTheWay), rc);
            EXPECT_EQ(LinkText(RootKeyName(from.root), from.subKey + "\\Way", target), Upper(linkAt));
            ExpectTargetKept(target);
        }
        DeleteRegKeyTree(target.root, target.subKey);
    }
}

// Every operation opens its key the same way, so each refuses the same link
// on the way, however far above the key it lies, and touches nothing.
TEST_F(RegLinksTest, EveryOperationRefusesALinkOnTheWayOutOfTheHive)
{
    const Place target = Below(Machine(), "Target");
    MakeTarget(target);
    const std::string way = User().subKey + "\\Way";
    const RegistryLink made(HKEY_CURRENT_USER, way, NativeKeyName(target.root, target.subKey));
    const std::string tree = way + "\\Tree";
    const std::string sub = tree + "\\Sub";
    const HKEY hkcu = HKEY_CURRENT_USER;

    struct Case {
        const char* what;
        std::function<LONG(std::wstring*)> operation;
        std::string linkAt;   // the path above the key, upper-case with where it led; "" when not told
    };
    // A tree operation names the link on the way; a value or a read, whose
    // key is followed as the keys on the way are, the whole path.
    const std::string wayLeads = LinkText("HKEY_CURRENT_USER", way, target);
    const std::string treeLeads = LinkText("HKEY_CURRENT_USER", tree, Below(target, "Tree"));
    const Case cases[] = {
        {"tree deletion", [&](std::wstring* pLinkAt) { return DeleteRegTree(tree.c_str(), hkcu, pLinkAt); },
         wayLeads},
        {"tree deletion further down",
         [&](std::wstring* pLinkAt) { return DeleteRegTree(sub.c_str(), hkcu, pLinkAt); }, treeLeads},
        {"tree look", [&](std::wstring* pLinkAt) { return FindRegKey(tree.c_str(), hkcu, pLinkAt); }, wayLeads},
        {"value deletion",
         [&](std::wstring* pLinkAt) {
             const CRegValueKey key(tree.c_str(), hkcu);
             const LONG rc = key.Delete("v");
             *pLinkAt = key.LinkAt();
             return rc;
         },
         treeLeads},
        {"value look",
         [&](std::wstring* pLinkAt) {
             const CRegValueKey key(tree.c_str(), hkcu);
             const LONG rc = key.Find("v");
             *pLinkAt = key.LinkAt();
             return rc;
         },
         treeLeads},
        {"read",
         [&](std::wstring*) {
             LONG openError = ERROR_SUCCESS;
             EXPECT_EQ(L"", ReadRegStringW(tree.c_str(), L"v", hkcu, &openError));
             return openError;
         },
         ""},
        {"read as stored",
         [&](std::wstring*) {
             DWORD type = REG_SZ;
             LONG openError = ERROR_SUCCESS;
             EXPECT_EQ(L"", ReadRegStringRawW(tree.c_str(), L"v", hkcu, &type, &openError));
             return openError;
         },
         ""},
        {"value names",
         [&](std::wstring*) {
             std::vector<std::wstring> names;
             return ListRegValueNamesW(tree.c_str(), hkcu, &names);
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring linkAt;
        EXPECT_EQ(static_cast<LONG>(kLinkOnTheWay), c.operation(&linkAt));
        EXPECT_EQ(c.linkAt, Upper(linkAt));
        ExpectTargetKept(target);
    }
}
