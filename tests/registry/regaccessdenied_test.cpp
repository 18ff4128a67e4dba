// Access denied while opening a key: OpenRegKey's message, seen through the
// UI driver, and what each operation then reports. The denial is real: the
// key is open to the Administrators group only, and the test thread acts
// with that group for deny only.
#include <gtest/gtest.h>

#include "driver/uidriver.h"
#include "registry/regaccess.h"
#include "regtestkeys.h"
#include "support/scratch.h"

namespace {

const char kDeniedText[] = "ERROR: Unable to open key due to insufficient user access rights.";

class RegAccessDeniedTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetRegString(HKEY_CURRENT_USER, Locked(), "Name", "kept");
        CreateRegKey(HKEY_CURRENT_USER, Locked() + "\\Child");
        RestrictKeyToAdministrators(HKEY_CURRENT_USER, Locked());
    }
    std::string Locked() const { return m_scratch.SubKey() + "\\Locked"; }

    ScratchKey m_scratch;
};

} // namespace

TEST_F(RegAccessDeniedTest, EveryDeniedOpenShowsOneExclamationBoxAndFails)
{
    uidriver::Driver driver(GetCurrentProcessId());
    driver.Start();
    {
        AccessRestriction restricted;
        ASSERT_TRUE(restricted.Active());
        HKEY hProbe = NULL;
        ASSERT_EQ(ERROR_ACCESS_DENIED, RegOpenKeyExA(HKEY_CURRENT_USER, Locked().c_str(), 0, KEY_READ, &hProbe));

        HKEY hKey = reinterpret_cast<HKEY>(1);
        EXPECT_FALSE(OpenRegKey(Locked().c_str(), &hKey, HKEY_CURRENT_USER));
        EXPECT_EQ(NULL, hKey);
        EXPECT_STREQ("", (LPCSTR)ReadRegValue(Locked().c_str(), "Name", HKEY_CURRENT_USER));
        EXPECT_FALSE(DeleteRegValue(Locked().c_str(), "Name", RootKeyFromName("hkey_current_user")));
        // The tree deletion opens on its own and reports by its code only.
        EXPECT_EQ(ERROR_ACCESS_DENIED, DeleteRegTree(Locked().c_str(), HKEY_CURRENT_USER));
        // A key that is missing is no access problem: no box.
        EXPECT_STREQ("", (LPCSTR)ReadRegValue((m_scratch.SubKey() + "\\Absent").c_str(), "Name", HKEY_CURRENT_USER));
    }
    driver.Stop();

    std::vector<uidriver::Box> boxes = driver.Boxes();
    ASSERT_EQ(3u, boxes.size()) << driver.Transcript();
    for (const uidriver::Box& box : boxes) {
        EXPECT_EQ(kDeniedText, box.text);
        EXPECT_EQ("exclamation", box.icon);
        EXPECT_EQ("OK", box.buttons);
    }
    EXPECT_EQ("kept", GetRegString(HKEY_CURRENT_USER, Locked(), "Name"));
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, Locked() + "\\Child"));
}
