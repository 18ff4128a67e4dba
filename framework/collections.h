// CObject and the two ordered lists of the program: CStringList (texts) and
// CObList (object pointers, which the list does not own).
#pragma once

#include "framework/cstring.h"

class CObject {
public:
    CObject() {}
    virtual ~CObject() {}
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};

// Opaque place in a list; NULL past the end.
typedef struct ListPosition* POSITION;

// Doubly linked list of values. A POSITION stays valid until its element is
// removed, whatever else is added or removed.
template <class T>
class CTypedList {
public:
    explicit CTypedList(int nBlockSize = 10) { (void)nBlockSize; }
    ~CTypedList() { RemoveAll(); }
    CTypedList(const CTypedList&) = delete;
    CTypedList& operator=(const CTypedList&) = delete;

    int GetCount() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    POSITION AddTail(const T& value)
    {
        Node* node = new Node{value, NULL, m_pTail};
        if (m_pTail)
            m_pTail->next = node;
        else
            m_pHead = node;
        m_pTail = node;
        ++m_nCount;
        return ToPos(node);
    }

    T RemoveHead()
    {
        Node* node = m_pHead;
        T value = node->value;
        m_pHead = node->next;
        if (m_pHead)
            m_pHead->prev = NULL;
        else
            m_pTail = NULL;
        delete node;
        --m_nCount;
        return value;
    }

    void RemoveAll()
    {
        while (m_pHead) {
            Node* next = m_pHead->next;
            delete m_pHead;
            m_pHead = next;
        }
        m_pTail = NULL;
        m_nCount = 0;
    }

    POSITION GetHeadPosition() const { return ToPos(m_pHead); }

    // The element at pos; pos moves on to the next element (NULL at the end).
    T& GetNext(POSITION& pos) const
    {
        Node* node = FromPos(pos);
        pos = ToPos(node->next);
        return node->value;
    }

private:
    struct Node {
        T value;
        Node* next;
        Node* prev;
    };
    static POSITION ToPos(Node* node) { return reinterpret_cast<POSITION>(node); }
    static Node* FromPos(POSITION pos) { return reinterpret_cast<Node*>(pos); }

    Node* m_pHead = NULL;
    Node* m_pTail = NULL;
    int m_nCount = 0;
};

class CStringList : public CTypedList<CString> {
public:
    explicit CStringList(int nBlockSize = 10) : CTypedList<CString>(nBlockSize) {}
};

class CObList : public CTypedList<CObject*> {
public:
    explicit CObList(int nBlockSize = 10) : CTypedList<CObject*>(nBlockSize) {}
};
