#include <gtest/gtest.h>

#include "framework/collections.h"

TEST(CStringCase, LowerAndUpperChangeOnlyLetters)
{
    CString s("C:\\Program Files\\ZU-1.DLL");
    // MakeLower changes the string it is called on, so a copy is used and s keeps its mixed case
    // for the next check.
    EXPECT_STREQ("c:\\program files\\zu-1.dll", (LPCSTR)CString(s).MakeLower());
    EXPECT_STREQ("C:\\PROGRAM FILES\\ZU-1.DLL", (LPCSTR)CString(s).MakeUpper());
}

TEST(CStringCase, CompareNoCaseTreatsLettersAlike)
{
    EXPECT_EQ(0, CString("<empty>").CompareNoCase("<EMPTY>"));
    EXPECT_NE(0, CString("<empty> ").CompareNoCase("<EMPTY>"));
    EXPECT_NE(0, CString("").CompareNoCase("<EMPTY>"));
}

TEST(CStringSearch, FindAndReverseFind)
{
    CString s("a\\b\\c");
    EXPECT_EQ(1, s.Find('\\'));
    // The search starts at index 2, past the backslash at 1, yet the result still counts from the
    // start of the string.
    EXPECT_EQ(3, s.Find('\\', 2));
    EXPECT_EQ(3, s.ReverseFind('\\'));
    EXPECT_EQ(-1, s.Find("x"));
    EXPECT_EQ(0, s.Find(""));
    EXPECT_EQ(-1, s.Find("c\\"));
}

TEST(CStringParts, LeftAndMidClampToTheText)
{
    CString s("abcdef");
    EXPECT_STREQ("ab", (LPCSTR)s.Left(2));
    EXPECT_STREQ("", (LPCSTR)s.Left(-1));
    EXPECT_STREQ("cdef", (LPCSTR)s.Mid(2));
    EXPECT_STREQ("cd", (LPCSTR)s.Mid(2, 2));
    EXPECT_STREQ("", (LPCSTR)s.Mid(9));
}

TEST(CStringResources, LoadsWholeEntriesAndNothingForMissingOnes)
{
    CString s;
    EXPECT_TRUE(s.LoadString(57344));
    EXPECT_STREQ("Tarvik Velquor", (LPCSTR)s);
    // A failed load also empties the string, so the text loaded before does not linger.
    EXPECT_FALSE(s.LoadString(4711));
    EXPECT_STREQ("", (LPCSTR)s);
}

TEST(CStringList, KeepsOrderAndPositionsSurviveRemovals)
{
    CStringList list;
    list.AddTail("one");
    POSITION two = list.AddTail("two");
    list.AddTail("three");
    EXPECT_STREQ("one", (LPCSTR)list.RemoveHead());
    EXPECT_EQ(2, list.GetCount());
    CString joined;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        joined += list.GetNext(pos) + ";";
    EXPECT_STREQ("two;three;", (LPCSTR)joined);
    // The position AddTail gave still leads from its element on.
    EXPECT_STREQ("two", (LPCSTR)list.GetNext(two));
    EXPECT_STREQ("three", (LPCSTR)list.GetNext(two));
    EXPECT_EQ(NULL, two);
}

// Shift-JIS: katakana "a" is 0x83 0x41, whose second byte reads as an ASCII
// "A"; katakana "so" is 0x83 0x5C, whose second byte reads as a backslash.
// Runs where the ANSI code page is the Japanese one.
TEST(CStringDoubleByte, TrailBytesAreNeverTakenForCharacters)
{
    if (GetACP() != 932)
        GTEST_SKIP() << "needs the Japanese ANSI code page (932), this is " << GetACP();
    const char kA[] = "\x83\x41";
    const char kSo[] = "\x83\x5C";

    CString lower = CString(kA) + "BC";
    // The literal is split because "b" and "c" are hex digits and would otherwise be read as part
    // of \x41.
    EXPECT_STREQ("\x83\x41" "bc", (LPCSTR)lower.MakeLower());
    CString upper = CString("\x83\x61") + "bc";   // katakana "ya": its trail byte reads as "a"
    EXPECT_STREQ("\x83\x61" "BC", (LPCSTR)upper.MakeUpper());
    EXPECT_EQ(0, (CString(kA) + "x").CompareNoCase(CString(kA) + "X"));
    EXPECT_NE(0, CString(kA).CompareNoCase("\x83\x61"));

    CString path = CString("C:\\") + kSo + "\\f";
    // By bytes, the backslashes are at 2 and 5, and the trail byte at 4 must be skipped.
    EXPECT_EQ(2, path.Find('\\'));
    EXPECT_EQ(5, path.Find('\\', 3));
    EXPECT_EQ(5, path.ReverseFind('\\'));
    EXPECT_EQ(-1, CString(kSo).Find('\\'));
    EXPECT_EQ(-1, CString(kSo).Find("\\"));
}
