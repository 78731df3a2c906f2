#pragma once
// Event handler records: the invoker (one per handler signature), the member
// operation and the target object. A delegate is created with new by the code
// that wires a control and deleted by the control that holds it.

#include <cstring>
#include <type_traits>

#include "framework/base/geometry.h"

template <typename Sig>
class CDelegateOf;

template <typename R, typename... A>
class CDelegateOf<R(A...)> {
public:
    // The target may be of a class derived from the member's class.
    template <typename T, typename U>
    CDelegateOf(T* target, R (U::*member)(A...)) : invoker(&invokeMember<U>), target(static_cast<U*>(target)) {
        typedef R (U::*Member)(A...);
        static_assert(sizeof(Member) <= sizeof(method), "member pointer too large");
        std::memset(method, 0, sizeof method);
        std::memcpy(method, &member, sizeof(Member));
    }
    // A plain function taking a context pointer first.
    template <typename C>
    CDelegateOf(C* context, R (*function)(C*, A...)) : invoker(&invokeFunction<C>), target(context) {
        typedef R (*Function)(C*, A...);
        static_assert(sizeof(Function) <= sizeof(method), "function pointer too large");
        std::memset(method, 0, sizeof method);
        std::memcpy(method, &function, sizeof(Function));
    }

    R fire(A... args) const { return invoker(this, args...); }

private:
    struct Probe {};
    typedef R (*Invoker)(const CDelegateOf*, A...);

    template <typename T>
    static R invokeMember(const CDelegateOf* d, A... args) {
        R (T::*member)(A...);
        std::memcpy(&member, d->method, sizeof member);
        return (static_cast<T*>(d->target)->*member)(args...);
    }
    template <typename C>
    static R invokeFunction(const CDelegateOf* d, A... args) {
        R (*function)(C*, A...);
        std::memcpy(&function, d->method, sizeof function);
        return function(static_cast<C*>(d->target), args...);
    }

    Invoker invoker;
    alignas(void*) unsigned char method[sizeof(void (Probe::*)())];
    void* target;
};

class CControl;
class CCanvas;

// The handler signatures of the toolkit; the first argument is the sender.
typedef CDelegateOf<void(CControl*)> CDelegate;
typedef CDelegateOf<void(CControl*, CCanvas*, CRect)> CPaintDelegate;
typedef CDelegateOf<void(CControl*, int, int, int)> CMouseDelegate;
typedef CDelegateOf<bool(CControl*, int*, int)> CKeyDelegate;
typedef CDelegateOf<bool(CControl*, int, int, int, int, int)> CWheelDelegate;
