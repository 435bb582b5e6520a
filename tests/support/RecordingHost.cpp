/*
 * Answers automation calls from a scripted tree of nodes and keeps a record of them. A HostNode
 * only describes members; a RecordingObject is a COM object standing on a node, and the objects of
 * one host share its HostState: the log, the call counters, the planned failures and the live
 * objects. A call is logged and counted first; then a planned failure, a handler, a child node or
 * an integer decides the answer. RegisteredHostClass puts the same application behind
 * CoCreateInstance. Nothing here locks, so the calls must stay on one thread.
 */
#include "tests/support/RecordingHost.h"

#include "platform/ole/OleOwners.h"
#include "tests/support/DispatchStub.h"
#ifndef _WIN32
#include "platform/ole/OleLayer.h"
#endif
#include "platform/ole/TextConversion.h"
#ifdef _WIN32
#include "tests/support/ProcessClass.h"
#endif

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace testhost {

namespace {

// The sizes are compared first because std::equal reads as many characters of b as a has. The
// casts keep bytes above 127 from reaching tolower as negative numbers, which it does not allow.
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Utf8(const OLECHAR* text) {
    if (!text) return {};
    std::size_t length = 0;
    while (text[length]) ++length;
    return ToNarrow(text, length);
}

BSTR MakeBstr(const std::string& text) {
    // A null BSTR means the same as an empty one, so a failure without a source or help file
    // allocates nothing.
    if (text.empty()) return nullptr;
    const OleString wide = ToOleString(text);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

// Copies what can be read at the time of the call, since the caller may free its arguments
// afterwards. Pointers are noted as they are, with no reference taken, so a test may compare them
// but must not count on them still being alive.
LoggedValue LogValue(const VARIANT& value, bool readElements) {
    LoggedValue out;
    out.vt = V_VT(&value);
    // Tested before VT_ARRAY: with both flags set the union holds a pointer to the array pointer,
    // and parray would be misread.
    if (out.vt & VT_BYREF) {
        out.byref = value.byref;
        return out;
    }
    if (out.vt & VT_ARRAY) {
        out.array = value.parray;
        if (readElements && out.vt == (VT_ARRAY | VT_VARIANT) && out.array && SafeArrayGetDim(out.array) == 1) {
            // These bounds make an empty range, so the loop reads nothing if the bounds cannot be
            // had. An array from 1 to 3 gives lowerBound 1 and three elements, with elements[0]
            // taken from index 1.
            LONG lower = 0, upper = -1;
            SafeArrayGetLBound(out.array, 1, &lower);
            SafeArrayGetUBound(out.array, 1, &upper);
            out.lowerBound = lower;
            for (LONG i = lower; i <= upper; ++i) {
                Variant element;
                if (FAILED(SafeArrayGetElement(out.array, &i, element.Receive()))) break;
                // False stops the reading at one level: an array inside an element is logged by
                // its pointer only.
                out.elements.push_back(LogValue(element.Get(), false));
            }
        }
        return out;
    }
    switch (out.vt) {
        case VT_I4:
            out.intValue = value.lVal;
            break;
        case VT_BOOL:
            // Kept raw, so that a test can tell VARIANT_TRUE, which is -1, from a plain 1.
            out.boolValue = value.boolVal;
            break;
        case VT_BSTR:
            // The length comes from the BSTR itself, so text with a null character inside is
            // logged whole.
            out.text = value.bstrVal ? ToNarrow(value.bstrVal, SysStringLen(value.bstrVal)) : std::string();
            break;
        case VT_DISPATCH:
        case VT_UNKNOWN:
            out.object = value.punkVal;
            break;
        default:
            break;
    }
    return out;
}

}  // namespace

// ---- HostNode ---------------------------------------------------------------

HostNode::Member& HostNode::Slot(const std::string& name) {
    for (Member& member : members_)
        if (SameName(member.name, name)) {
            // The DISPID is kept, so a caller that looked the name up earlier reaches the new
            // answer.
            member = Member{name, member.dispId, nullptr, std::nullopt, nullptr};
            return member;
        }
    // Numbers start at 1 and are not used again after a removal, so they never meet DISPID_VALUE
    // (0) or DISPID_UNKNOWN (-1).
    members_.push_back(Member{name, nextDispId_++, nullptr, std::nullopt, nullptr});
    return members_.back();
}

// The member shares ownership of the child, so a child that leads back to its own parent would
// keep both alive for good.
HostNode& HostNode::AddMember(const std::string& name, std::shared_ptr<HostNode> child) {
    Slot(name).child = std::move(child);
    return *this;
}

HostNode& HostNode::AddIntMember(const std::string& name, LONG value) {
    Slot(name).intResult = value;
    return *this;
}

HostNode& HostNode::AddHandlerMember(const std::string& name, MemberHandler handler) {
    Slot(name).handler = std::move(handler);
    return *this;
}

// An Invoke with the removed member's DISPID then gives DISP_E_MEMBERNOTFOUND; adding the name
// again gives it a new DISPID.
void HostNode::RemoveMember(const std::string& name) {
    std::erase_if(members_, [&](const Member& member) { return SameName(member.name, name); });
}

const HostNode::Member* HostNode::Find(const std::string& name) const {
    for (const Member& member : members_)
        if (SameName(member.name, name)) return &member;
    return nullptr;
}

const HostNode::Member* HostNode::Find(DISPID dispId) const {
    for (const Member& member : members_)
        if (member.dispId == dispId) return &member;
    return nullptr;
}

// ---- The shared state and the objects ----------------------------------------

class RecordingObject;

// Must be owned by a shared_ptr, as NewObject calls shared_from_this.
struct HostState : std::enable_shared_from_this<HostState> {
    std::map<std::string, std::shared_ptr<HostNode>> nodes;
    std::shared_ptr<HostNode> app;
    std::vector<HostCall> log;
    int lookups = 0;
    int invokes = 0;
    // Keyed by the number of the call, from 1. An entry stays after it has been used, until
    // ClearFailures.
    std::map<int, Failure> lookupFailures;
    std::map<int, Failure> invokeFailures;
    // Searched in order, so the first failure set for a name wins over later ones.
    std::vector<std::pair<std::string, Failure>> memberFailures;
    // Bare pointers: the objects own the state, and owning them back would make a cycle. Each
    // object enters itself when made and leaves in LastReleased.
    std::map<int, RecordingObject*> live;
    std::size_t created = 0;
    // Starts at 1 and is never reset, so 0 can mean no object and an id is never given twice.
    int nextId = 1;
    int deferredFillIns = 0;

    IDispatch* NewObject(std::shared_ptr<HostNode> node);
};

namespace {

// The EXCEPINFO that a deferred fill-in completes; the tests run on one thread.
struct PendingException {
    HostState* state = nullptr;
    Failure failure;
};
PendingException pendingException;

void FillExcepInfo(EXCEPINFO* info, const Failure& failure) {
    // An EXCEPINFO carries its error in either wCode or scode, and the other must be zero. The
    // strings made below become the caller's to free.
    info->wCode = 0;
    info->scode = failure.code;
    info->bstrDescription = MakeBstr(failure.description);
    info->bstrSource = MakeBstr(failure.source);
    info->bstrHelpFile = MakeBstr(failure.helpFile);
    info->dwHelpContext = failure.helpContext;
}

HRESULT STDMETHODCALLTYPE DeferredFillIn(EXCEPINFO* info) {
    if (pendingException.state) ++pendingException.state->deferredFillIns;
    FillExcepInfo(info, pendingException.failure);
    // Cleared so that a caller does not fill the structure a second time and lose the first
    // strings.
    info->pfnDeferredFillIn = nullptr;
    return S_OK;
}

}  // namespace

class RecordingObject final : public DispatchStub {
public:
    RecordingObject(std::shared_ptr<HostState> state, std::shared_ptr<HostNode> node)
        : state_(std::move(state)), node_(std::move(node)), id_(state_->nextId++) {
        state_->live[id_] = this;
        ++state_->created;
    }

    int Id() const { return id_; }

    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override {
        if (ppTInfo) *ppTInfo = nullptr;
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                                            DISPID* rgDispId) override {
        HostCall call;
        call.kind = CallKind::GetIDsOfNames;
        call.object = node_->Name();
        call.objectId = id_;
        call.riid = riid;
        call.lcid = lcid;
        call.cNames = cNames;
        for (UINT i = 0; rgszNames && i < cNames; ++i) call.names.push_back(Utf8(rgszNames[i]));
        if (!call.names.empty()) call.member = call.names.front();
        // Logged before anything can fail, so refused lookups are in the log too.
        state_->log.push_back(call);

        const int index = ++state_->lookups;
        std::optional<HRESULT> injected;
        // Any kind other than UnknownName answers its code here, whatever call it was meant for.
        if (auto failure = state_->lookupFailures.find(index); failure != state_->lookupFailures.end())
            injected = failure->second.kind == Failure::Kind::UnknownName ? DISP_E_UNKNOWNNAME : failure->second.code;
        if (!rgszNames || !rgDispId || cNames == 0) return injected.value_or(E_INVALIDARG);
        // Set before the first failure below, so a caller that ignores the HRESULT finds no usable
        // DISPID.
        for (UINT i = 0; i < cNames; ++i) rgDispId[i] = DISPID_UNKNOWN;
        if (injected && FAILED(*injected)) return *injected;
        // An injected success code still answers the DISPID, so the call can go on.
        const HostNode::Member* member = node_->Find(call.member);
        if (!member) return DISP_E_UNKNOWNNAME;
        rgDispId[0] = member->dispId;
        // Further names would be argument names, which nodes do not have. Asking for "Add" and
        // "Index" on Slides gives the DISPID of Add, then DISPID_UNKNOWN, and this error.
        if (cNames != 1) return DISP_E_UNKNOWNNAME;
        return injected.value_or(S_OK);
    }

    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                                     VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override {
        const HostNode::Member* member = node_->Find(dispIdMember);
        HostCall call;
        call.kind = CallKind::Invoke;
        call.object = node_->Name();
        call.objectId = id_;
        call.member = member ? member->name : std::string();
        call.riid = riid;
        call.lcid = lcid;
        call.dispId = dispIdMember;
        call.flags = wFlags;
        if (pDispParams) {
            call.cArgs = pDispParams->cArgs;
            call.cNamedArgs = pDispParams->cNamedArgs;
            for (UINT i = 0; pDispParams->rgdispidNamedArgs && i < pDispParams->cNamedArgs; ++i)
                call.namedArgs.push_back(pDispParams->rgdispidNamedArgs[i]);
            for (UINT i = 0; pDispParams->rgvarg && i < pDispParams->cArgs; ++i)
                call.args.push_back(LogValue(pDispParams->rgvarg[i], true));
        }
        call.resultNull = pVarResult == nullptr;
        call.excepInfoNull = pExcepInfo == nullptr;
        call.argErrNull = puArgErr == nullptr;
        state_->log.push_back(call);
        // An index stays right when the log grows and moves its entries; a reference would not.
        const std::size_t logIndex = state_->log.size() - 1;

        const int index = ++state_->invokes;
        const Failure* failure = nullptr;
        if (auto found = state_->invokeFailures.find(index); found != state_->invokeFailures.end())
            failure = &found->second;
        // A failure set for this call's number goes before one set for the member's name.
        for (const auto& [name, memberFailure] : state_->memberFailures)
            if (!failure && SameName(name, call.member)) failure = &memberFailure;

        if (!pDispParams) return E_POINTER;
        // A planned failure is answered even for a DISPID the node does not know.
        if (!member && !failure) return DISP_E_MEMBERNOTFOUND;
        if (failure) return Fail(*failure, pVarResult, pExcepInfo);
        if (member->handler) return member->handler(call, pVarResult, pExcepInfo);
        if (pVarResult) {
            // Releases what the caller's VARIANT held, so it must come in initialised. A member
            // with neither child nor integer leaves it VT_EMPTY. Without a result pointer no
            // object is made.
            VariantClear(pVarResult);
            if (member->child) {
                V_VT(pVarResult) = VT_DISPATCH;
                V_DISPATCH(pVarResult) = state_->NewObject(member->child);
                // NewObject has just used nextId and raised it: if it was 5, the object is 5,
                // nextId is 6, and 5 is logged.
                state_->log[logIndex].resultId = state_->nextId - 1;
            } else if (member->intResult) {
                V_VT(pVarResult) = VT_I4;
                V_I4(pVarResult) = *member->intResult;
            }
        }
        return S_OK;
    }

private:
    ~RecordingObject() override = default;

    // The entry goes first, because id_ and state_ are gone after the delete; the delete may also
    // free the state, if this was its last owner.
    void LastReleased() noexcept override {
        state_->live.erase(id_);
        delete this;
    }

    HRESULT Fail(const Failure& failure, VARIANT* pVarResult, EXCEPINFO* pExcepInfo) {
        switch (failure.kind) {
            case Failure::Kind::Exception:
                if (pExcepInfo) {
                    *pExcepInfo = EXCEPINFO{};
                    if (failure.deferred) {
                        // Only the function pointer is handed over; the strings are made when the
                        // caller runs it.
                        pendingException = {state_.get(), failure};
                        pExcepInfo->pfnDeferredFillIn = &DeferredFillIn;
                    } else {
                        FillExcepInfo(pExcepInfo, failure);
                    }
                }
                return DISP_E_EXCEPTION;
            case Failure::Kind::ResultInt:
                if (pVarResult) {
                    VariantClear(pVarResult);
                    V_VT(pVarResult) = VT_I4;
                    V_I4(pVarResult) = failure.value;
                }
                return S_OK;
            case Failure::Kind::ResultUnknown:
                if (pVarResult) {
                    VariantClear(pVarResult);
                    V_VT(pVarResult) = VT_UNKNOWN;
                    // The new object stands on this same node, not on the member's child. No call
                    // has been logged since this one, so the last entry is its own.
                    V_UNKNOWN(pVarResult) = state_->NewObject(node_);
                    state_->log.back().resultId = state_->nextId - 1;
                }
                return S_OK;
            case Failure::Kind::InvokeCode:
            case Failure::Kind::LookupCode:
                return failure.code;
            case Failure::Kind::UnknownName:
                return DISP_E_UNKNOWNNAME;
        }
        return E_FAIL;
    }

    // Declared before id_, whose initialiser reads nextId through it; members are initialised in
    // this order.
    std::shared_ptr<HostState> state_;
    std::shared_ptr<HostNode> node_;
    int id_;
};

IDispatch* HostState::NewObject(std::shared_ptr<HostNode> node) {
    // Objects keep the state alive, so one released after its host is harmless.
    return new RecordingObject(shared_from_this(), std::move(node));
}

// ---- RecordingHost ------------------------------------------------------------

RecordingHost::RecordingHost() : state_(std::make_shared<HostState>()) {
    // The map lets Node(name) reach each node later. A change there shows in every object already
    // made from the node, as objects look members up at each call.
    auto node = [&](const std::string& name) {
        auto made = std::make_shared<HostNode>(name);
        state_->nodes[name] = made;
        return made;
    };
    auto app = node("Application");
    auto presentations = node("Presentations");
    auto presentation = node("Presentation");
    auto slides = node("Slides");
    auto slide = node("Slide");
    auto slideRange = node("SlideRange");
    auto colorScheme = node("ColorScheme");
    auto colorEntry = node("ColorEntry");

    // The order of adding sets the DISPIDs: Visible 1, Quit 2, Presentations 3, ActivePresentation
    // 4. New members belong at the end if a test relies on the numbers.
    app->AddMember("Visible").AddMember("Quit").AddMember("Presentations", presentations);
    app->AddMember("ActivePresentation", presentation);
    presentations->AddMember("Add", presentation);
    presentation->AddMember("Close").AddMember("Slides", slides);
    slides->AddMember("Add", slide).AddMember("Range", slideRange);
    slideRange->AddMember("ColorScheme", colorScheme);
    colorScheme->AddMember("Colors", colorEntry);
    colorEntry->AddMember("RGB");
    state_->app = app;
}

RecordingHost::~RecordingHost() = default;

IDispatch* RecordingHost::NewAppDispatch() {
    return new RecordingObject(state_, state_->app);
}

HostNode& RecordingHost::App() {
    return *state_->app;
}

HostNode& RecordingHost::Node(const std::string& name) {
    return *state_->nodes.at(name);
}

// The live log itself: later calls add to it and ClearLog empties it.
const std::vector<HostCall>& RecordingHost::Calls() const {
    return state_->log;
}

std::vector<HostCall> RecordingHost::Invokes() const {
    std::vector<HostCall> out;
    for (const HostCall& call : state_->log)
        if (call.kind == CallKind::Invoke) out.push_back(call);
    return out;
}

std::vector<HostCall> RecordingHost::Lookups() const {
    std::vector<HostCall> out;
    for (const HostCall& call : state_->log)
        if (call.kind == CallKind::GetIDsOfNames) out.push_back(call);
    return out;
}

// Failed calls are listed too, and a DISPID the node does not know appears as an empty name.
std::vector<std::string> RecordingHost::InvokedMembers() const {
    std::vector<std::string> out;
    for (const HostCall& call : state_->log)
        if (call.kind == CallKind::Invoke) out.push_back(call.member);
    return out;
}

// Planned failures stay. After FailInvoke(2, f) and a ClearLog, the second Invoke from here on
// fails, even if that failure was already used before.
void RecordingHost::ClearLog() {
    state_->log.clear();
    state_->lookups = 0;
    state_->invokes = 0;
}

void RecordingHost::FailLookup(int k, Failure failure) {
    state_->lookupFailures[k] = std::move(failure);
}
void RecordingHost::FailInvoke(int k, Failure failure) {
    state_->invokeFailures[k] = std::move(failure);
}
// FailCall(3, Failure::UnknownName()) fails the third lookup, while an Exception with the same
// number fails the third Invoke; the two are counted apart.
void RecordingHost::FailCall(int k, Failure failure) {
    if (failure.AtLookup())
        FailLookup(k, std::move(failure));
    else
        FailInvoke(k, std::move(failure));
}
void RecordingHost::FailMember(const std::string& member, Failure failure) {
    state_->memberFailures.emplace_back(member, std::move(failure));
}
void RecordingHost::ClearFailures() {
    state_->lookupFailures.clear();
    state_->invokeFailures.clear();
    state_->memberFailures.clear();
}

std::size_t RecordingHost::LiveObjects() const {
    return state_->live.size();
}
std::size_t RecordingHost::CreatedObjects() const {
    return state_->created;
}

ULONG RecordingHost::RefCount(int objectId) const {
    auto found = state_->live.find(objectId);
    return found == state_->live.end() ? 0 : found->second->References();
}

// The pointer is only compared, never called, so it may belong to an object already released; that
// gives 0 unless a newer object has taken the address.
int RecordingHost::IdOf(IUnknown* object) const {
    for (const auto& [id, live] : state_->live)
        if (static_cast<IUnknown*>(static_cast<IDispatch*>(live)) == object) return id;
    return 0;
}

int RecordingHost::DeferredFillIns() const {
    return state_->deferredFillIns;
}

// ---- RegisteredHostClass ----------------------------------------------------------

// {5A1DE2E0-7E57-4B0A-9C11-0123456789AB}
const CLSID RegisteredHostClass::kClsid = {
    0x5a1de2e0, 0x7e57, 0x4b0a, {0x9c, 0x11, 0x01, 0x23, 0x45, 0x67, 0x89, 0xab}};

struct RegisteredHostClass::Shared {
    // Not owned: the host must outlive the registration, since the factory asks it for each new
    // application.
    RecordingHost* host;
    HRESULT failWith = S_OK;
    std::vector<Creation> creations;
#ifndef _WIN32
    platform::ole::ScopedClassRegistration registration;  // ends with the last owner
#endif
};

namespace {

// What the class's factory does: a new application asked for riid.
HRESULT CreateApplication(const std::weak_ptr<RegisteredHostClass::Shared>& weak, REFIID riid, void** ppv) {
    // Holds the shared data until the creation is done, even if the owner goes in the meantime.
    auto shared = weak.lock();
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!shared) return REGDB_E_CLASSNOTREG;
    // The live objects are counted here, before the new application adds itself.
    RegisteredHostClass::Creation creation{riid, shared->host->LiveObjects(), 0, shared->failWith};
    // Anything but S_OK makes no object, so a success code such as S_FALSE also comes back with a
    // null pointer.
    if (shared->failWith == S_OK) {
        // QueryInterface takes the caller's own reference; this one ends with the block, so a
        // refused interface leaves no object behind.
        const ComRef<IDispatch> app(shared->host->NewAppDispatch());
        creation.result = app->QueryInterface(riid, ppv);
        if (SUCCEEDED(creation.result)) creation.objectId = shared->host->IdOf(app.Get());
    }
    shared->creations.push_back(creation);
    return creation.result;
}

}  // namespace

#ifndef _WIN32

RegisteredHostClass::RegisteredHostClass(RecordingHost& host, DWORD contexts, std::u16string progId)
    : shared_(std::make_shared<Shared>()) {
    shared_->host = &host;
    // The registration inside Shared keeps the factory, so a shared_ptr in the lambda would form a
    // cycle and the class would stay registered.
    std::weak_ptr<Shared> weak = shared_;
    shared_->registration =
        platform::ole::ScopedClassRegistration({std::move(progId), kClsid, contexts, [weak](REFIID riid, void** ppv) {
                                                    return CreateApplication(weak, riid, ppv);
                                                }});
}

#else

RegisteredHostClass::RegisteredHostClass(RecordingHost& host, DWORD contexts, std::wstring progId)
    : shared_(std::make_shared<Shared>()) {
    shared_->host = &host;
    // A factory called after this object is gone finds the pointer empty and answers
    // REGDB_E_CLASSNOTREG.
    std::weak_ptr<Shared> weak = shared_;
    class_ = std::make_unique<testsupport::ProcessClass>(
        kClsid, std::move(progId), contexts,
        [weak](REFIID riid, void** ppv) { return CreateApplication(weak, riid, ppv); });
}

#endif  // _WIN32

// Defined here, where Shared and ProcessClass are complete types. On Windows class_ is declared
// last and so goes first, ending the registration before the shared data.
RegisteredHostClass::~RegisteredHostClass() = default;

void RegisteredHostClass::FailCreation(HRESULT code) {
    shared_->failWith = code;
}

const std::vector<RegisteredHostClass::Creation>& RegisteredHostClass::Creations() const {
    return shared_->creations;
}

}  // namespace testhost
