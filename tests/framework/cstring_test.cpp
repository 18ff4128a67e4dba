#include <gtest/gtest.h>

#include "framework/collections.h"

TEST(CStringCase, LowerAndUpperChangeOnlyLetters)
{
    CString s("C:\\Program Files\\ZU-1.DLL");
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
    EXPECT_EQ(3, s.Find('\\', 2));
    EXPECT_EQ(3, s.ReverseFind('\\'));
    EXPECT_EQ(-1, s.Find("x"));
    EXPECT_EQ(0, s.Find(""));
    EXPECT_EQ(-1, s.Find("c\\"));
}

TEST(CStringParts, LeftMidRightClampToTheText)
{
    CString s("abcdef");
    EXPECT_STREQ("ab", (LPCSTR)s.Left(2));
    EXPECT_STREQ("", (LPCSTR)s.Left(-1));
    EXPECT_STREQ("cdef", (LPCSTR)s.Mid(2));
    EXPECT_STREQ("cd", (LPCSTR)s.Mid(2, 2));
    EXPECT_STREQ("", (LPCSTR)s.Mid(9));
    EXPECT_STREQ("ef", (LPCSTR)s.Right(2));
    EXPECT_STREQ("abcdef", (LPCSTR)s.Right(10));
}

TEST(CStringResources, LoadsWholeEntriesAndNothingForMissingOnes)
{
    CString s;
    EXPECT_TRUE(s.LoadString(57344));
    EXPECT_STREQ("Tarvik Velquor", (LPCSTR)s);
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
    EXPECT_STREQ("two", (LPCSTR)list.GetAt(two));
    EXPECT_EQ(2, list.GetCount());
    CString joined;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        joined += list.GetNext(pos) + ";";
    EXPECT_STREQ("two;three;", (LPCSTR)joined);
    EXPECT_STREQ("three", (LPCSTR)list.GetAt(list.FindIndex(1)));
    EXPECT_EQ(NULL, list.FindIndex(2));
}
