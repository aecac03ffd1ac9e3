#pragma once

#include <type_traits>

// A record names each field once, in a list macro of X(Type, Name) or X(Type, Name, default) entries:
//   #define TORNEK_FIELDS(X) X(QString, Adi) X(qint32, Tipi, 1)
// ORVANE_RECORD_ACCESSORS(TORNEK_FIELDS) in the public part and ORVANE_RECORD_MEMBERS(TORNEK_FIELDS) in the private
// part of the class turn every entry into the member F<Name>, the getter <Name>() and the setter set<Name>(v). The
// wire name is "F<Name>", and the list order is the order of the wire form. A field without a default starts zero,
// false or empty.

// Scalars go in and out by value, everything else by const reference.
template <class T> using RecordFieldAccess = std::conditional_t<std::is_scalar_v<T>, T, const T &>;

#define ORVANE_RECORD_ACCESSOR(Type, Name, ...)                                                                        \
    RecordFieldAccess<Type> Name() const                                                                               \
    {                                                                                                                  \
        return F##Name;                                                                                                \
    }                                                                                                                  \
    void set##Name(RecordFieldAccess<Type> v)                                                                          \
    {                                                                                                                  \
        F##Name = v;                                                                                                   \
    }

#define ORVANE_RECORD_VISIT(Type, Name, ...) visit("F" #Name, self.F##Name);

#define ORVANE_RECORD_MEMBER(Type, Name, ...) Type F##Name{__VA_ARGS__};

// The getters and setters, and visitFields(self, visit), which calls visit(wireName, field) for every field in list
// order.
#define ORVANE_RECORD_ACCESSORS(FIELDS)                                                                                \
    FIELDS(ORVANE_RECORD_ACCESSOR)                                                                                     \
    template <class Self, class Visitor> static void visitFields(Self &self, Visitor &&visit)                          \
    {                                                                                                                  \
        FIELDS(ORVANE_RECORD_VISIT)                                                                                    \
    }

#define ORVANE_RECORD_MEMBERS(FIELDS) FIELDS(ORVANE_RECORD_MEMBER)
