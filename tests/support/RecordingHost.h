// A recording IDispatch host of the tests' own: a scripted tree of automation
// objects that logs every GetIDsOfNames and Invoke, fails chosen calls on
// request and counts its live objects, so that tests can prove what crossed
// and that every reference came back.
//
// Use:
//
//   testhost::RecordingHost host;          // the PowerPoint-like tree below
//   Variant app = host.NewApp();           // one reference to the application
//   host.FailInvoke(2, testhost::Failure::Exception("No slides.", E_FAIL));
//   EXPECT_THROW(AddSlide(app), EOleException);
//   EXPECT_EQ(host.InvokedMembers(), (std::vector<std::string>{"ActivePresentation", "Slides"}));
//   const testhost::HostCall& put = host.Invokes().at(0);   // wFlags, args, ...
//   app.Clear();
//   EXPECT_EQ(host.LiveObjects(), 0u);     // every reference was released
//
// The default tree (each arrow: a member that answers a dispatch reference to
// a new object of that node whenever a result is asked for):
//
//   Application: Visible, Quit, Presentations -> Presentations, ActivePresentation -> Presentation
//   Presentations: Add -> Presentation
//   Presentation: Close, Slides -> Slides
//   Slides: Add -> Slide, Range -> SlideRange
//   SlideRange: ColorScheme -> ColorScheme
//   ColorScheme: Colors -> ColorEntry
//   ColorEntry: RGB
//
// Members are matched without regard to ASCII case; any other name gives
// DISP_E_UNKNOWNNAME. Change the tree through Node(name): AddMember,
// AddIntMember (answers a VT_I4), AddHandlerMember (a function of your own
// answers; it may fill the result and EXCEPINFO), RemoveMember.
//
// Failures: FailLookup(k, f) / FailInvoke(k, f) fail the k-th GetIDsOfNames or
// the k-th Invoke (1-based, counted from construction or the last ClearLog());
// FailMember(name, f) fails every Invoke of that member. Every object handed
// out (the app, each VT_DISPATCH or VT_UNKNOWN result) is a new object with
// its own id and reference count.
//
// RegisteredHostClass registers the host's application as a class of the OLE
// layer under a ProgID (Linux only), for tests of StartHost.
#pragma once

#include "automation/Variant.h"
#include "platform/ole/OleAutomation.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
namespace testsupport {
class ProcessClass;
}
#endif

namespace testhost {

// One VARIANT as it reached the host.
struct LoggedValue {
    VARTYPE vt = VT_EMPTY;
    LONG intValue = 0;                  // VT_I4
    VARIANT_BOOL boolValue = 0;         // VT_BOOL
    std::string text;                   // VT_BSTR, as UTF-8
    IUnknown* object = nullptr;         // VT_DISPATCH, VT_UNKNOWN (not held)
    SAFEARRAY* array = nullptr;         // any VT_ARRAY
    void* byref = nullptr;              // any VT_BYREF (not followed)
    LONG lowerBound = 0;                // of a one-dimensional VT_ARRAY | VT_VARIANT,
    std::vector<LoggedValue> elements;  // whose elements are read at the call
};

enum class CallKind { GetIDsOfNames, Invoke };

struct HostCall {
    CallKind kind = CallKind::Invoke;
    std::string object;  // the node's name: "Application", "Slides", ...
    int objectId = 0;    // the object instance that was called
    std::string member;  // the first name asked for, or the member of the DISPID ("" if none)

    // GetIDsOfNames
    std::vector<std::string> names;  // every name, as UTF-8
    IID riid{};
    LCID lcid = 0;
    UINT cNames = 0;

    // Invoke (riid and lcid as well)
    DISPID dispId = 0;
    WORD flags = 0;
    UINT cArgs = 0;
    UINT cNamedArgs = 0;
    std::vector<DISPID> namedArgs;
    std::vector<LoggedValue> args;  // in rgvarg order: index 0 is the last argument
    bool resultNull = true;
    bool excepInfoNull = true;
    bool argErrNull = true;
    int resultId = 0;  // the object handed out as the result, if any
};

// What to do instead of the normal answer.
struct Failure {
    enum class Kind {
        UnknownName,    // GetIDsOfNames: DISP_E_UNKNOWNNAME
        LookupCode,     // GetIDsOfNames: code (a success code still answers the DISPID)
        Exception,      // Invoke: DISP_E_EXCEPTION with the EXCEPINFO filled
        InvokeCode,     // Invoke: code (S_FALSE or any other)
        ResultInt,      // Invoke: S_OK, result VT_I4 value
        ResultUnknown,  // Invoke: S_OK, result VT_UNKNOWN (a new object)
    };
    Kind kind = Kind::InvokeCode;
    HRESULT code = S_OK;  // LookupCode, InvokeCode; the scode of an Exception
    std::string description, source, helpFile;
    DWORD helpContext = 0;
    bool deferred = false;  // Exception: filled only through pfnDeferredFillIn
    LONG value = 0;         // ResultInt

    static Failure Of(Kind kind, HRESULT code = S_OK) {
        Failure f;
        f.kind = kind;
        f.code = code;
        return f;
    }
    static Failure UnknownName() { return Of(Kind::UnknownName); }
    static Failure LookupCode(HRESULT hr) { return Of(Kind::LookupCode, hr); }
    static Failure Exception(std::string description, SCODE scode, std::string source = "", std::string helpFile = "",
                             DWORD helpContext = 0) {
        Failure f = Of(Kind::Exception, scode);
        f.description = std::move(description);
        f.source = std::move(source);
        f.helpFile = std::move(helpFile);
        f.helpContext = helpContext;
        return f;
    }
    static Failure DeferredException(std::string description, SCODE scode) {
        Failure f = Exception(std::move(description), scode);
        f.deferred = true;
        return f;
    }
    static Failure InvokeCode(HRESULT hr) { return Of(Kind::InvokeCode, hr); }
    static Failure ResultInt(LONG value) {
        Failure f = Of(Kind::ResultInt);
        f.value = value;
        return f;
    }
    static Failure ResultUnknown() { return Of(Kind::ResultUnknown); }

    bool AtLookup() const { return kind == Kind::UnknownName || kind == Kind::LookupCode; }
};

// A custom answer for a member: fills result (may be null) and returns the HRESULT.
using MemberHandler = std::function<HRESULT(const HostCall& call, VARIANT* result, EXCEPINFO* excepInfo)>;

class HostNode {
public:
    explicit HostNode(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }

    // Adds or replaces a member. With child, a call that asks for a result
    // gets a new object of that node as VT_DISPATCH.
    HostNode& AddMember(const std::string& name, std::shared_ptr<HostNode> child = nullptr);
    HostNode& AddIntMember(const std::string& name, LONG value);
    HostNode& AddHandlerMember(const std::string& name, MemberHandler handler);
    void RemoveMember(const std::string& name);

    struct Member {
        std::string name;
        DISPID dispId;
        std::shared_ptr<HostNode> child;
        std::optional<LONG> intResult;
        MemberHandler handler;
    };
    const Member* Find(const std::string& name) const;
    const Member* Find(DISPID dispId) const;

private:
    Member& Slot(const std::string& name);
    std::string name_;
    std::vector<Member> members_;
    DISPID nextDispId_ = 1;
};

struct HostState;

class RecordingHost {
public:
    RecordingHost();
    ~RecordingHost();
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    // A new application object with one reference, owned by the caller.
    IDispatch* NewAppDispatch();
    Variant NewApp() { return Variant::AttachDispatch(NewAppDispatch()); }

    HostNode& App();
    // A node of the tree by its name ("Slides"); throws std::out_of_range if none.
    HostNode& Node(const std::string& name);

    // The log, shared by every object of this host.
    const std::vector<HostCall>& Calls() const;
    std::vector<HostCall> Invokes() const;
    std::vector<HostCall> Lookups() const;
    std::vector<std::string> InvokedMembers() const;
    // Clears the log and restarts the counting of FailLookup/FailInvoke.
    void ClearLog();

    void FailLookup(int k, Failure failure);
    void FailInvoke(int k, Failure failure);
    // Fails at the k-th GetIDsOfNames or Invoke, as the failure's kind says.
    void FailCall(int k, Failure failure);
    void FailMember(const std::string& member, Failure failure);
    void ClearFailures();

    // Objects of this host alive now, and made in all.
    std::size_t LiveObjects() const;
    std::size_t CreatedObjects() const;
    // The reference count of a live object by id; 0 once it is gone.
    ULONG RefCount(int objectId) const;
    // The id of an object of this host, or 0.
    int IdOf(IUnknown* object) const;
    // How often pfnDeferredFillIn was called.
    int DeferredFillIns() const;

private:
    std::shared_ptr<HostState> state_;
};

// Registers the host's application under progId for as long as it lives: as a
// class of the OLE layer (then what it replaced comes back), or on Windows as
// a class object of this process, found through the current user's ProgID key,
// where a ProgID that is registered already is refused (std::runtime_error).
// Each CoCreateInstance makes a new application object and asks it for the
// interface given.
class RegisteredHostClass {
public:
    static const CLSID kClsid;

    struct Creation {
        IID riid;
        std::size_t liveBefore;  // the host's live objects when the factory ran
        int objectId;            // 0 when it failed
        HRESULT result;
    };

    explicit RegisteredHostClass(RecordingHost& host, DWORD contexts = CLSCTX_INPROC_SERVER,
                                 std::basic_string<OLECHAR> progId = OLESTR("PowerPoint.Application"));
    ~RegisteredHostClass();
    RegisteredHostClass(const RegisteredHostClass&) = delete;
    RegisteredHostClass& operator=(const RegisteredHostClass&) = delete;

    // The factory answers code (and no object) from now on; S_OK restores it.
    void FailCreation(HRESULT code);
    const std::vector<Creation>& Creations() const;

    // What the class's factory reaches.
    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
#ifdef _WIN32
    std::unique_ptr<testsupport::ProcessClass> class_;
#endif
};

}  // namespace testhost
