// slowhost.exe: a presentation host of the window tests' own, as a COM server
// in a process of its own. Every member of every object answers, and a result
// asked for is a new object of its own. It writes each call to a log as the
// call begins and ends, and, as its control file says at the moment a call
// begins, keeps a member waiting (serving its apartment's messages meanwhile,
// so that a call made inside another would show in the log) or fails it.
//
// COM starts it as: slowhost.exe <folder> [<class id>] -Embedding; without a
// class id it serves its own. In the folder:
//   control.txt  "delay <Member> <ms>": the call waits that long, or until the
//                line is gone from the file; "hang <Member>": the call waits,
//                serving nothing, as a stopped program does, until the line is
//                gone ("hang Release": the release of an object's last
//                reference, logged "begin Release", waits so);
//                "fail <Member>": the call fails with the host exception
//                "<Member> failed in the slow host"; "busy <n>": the next n
//                calls that come are turned away (SERVERCALL_RETRYLATER), as a
//                busy program's message filter does.
//   calls.txt    "pid <n>" at the start, then "create" for each new client,
//                "begin <Member>" and "end <Member>" around each call,
//                "rejected" for each call turned away, and "released" when
//                the last object has gone.
#include "hosts/builtin/server/ClassObjectRegistration.h"
#include "hosts/builtin/server/MessageLoop.h"
#include "platform/ole/ComApartment.h"
#include "platform/ole/ComObject.h"
#include "platform/ole/OleAutomation.h"
#include "platform/ole/OleOwners.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// {5D0E7A4C-3B19-4F62-9A8E-1C7B2D4F6E83}
constexpr CLSID kSlowHostClsid = {0x5D0E7A4C, 0x3B19, 0x4F62, {0x9A, 0x8E, 0x1C, 0x7B, 0x2D, 0x4F, 0x6E, 0x83}};

std::string folder;
std::vector<std::string> memberNames;  // DISPID n names memberNames[n - 1]
long liveObjects = 0;

void Log(const std::string& line) {
    // Opened for each line, so that a reader sees every line at once.
    std::ofstream(folder + "\\calls.txt", std::ios::app) << line << '\n';
}

struct Control {
    int delayMs = 0;
    bool hangs = false;
    bool fails = false;
    int busyCalls = 0;
};

// What the control file says of a member now (of every call, for "busy").
Control ControlOf(const std::string& member) {
    Control control;
    std::ifstream file(folder + "\\control.txt");
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::string verb, name;
        words >> verb;
        if (verb == "busy") {
            words >> control.busyCalls;
            continue;
        }
        words >> name;
        if (name != member) continue;
        if (verb == "delay") words >> control.delayMs;
        if (verb == "hang") control.hangs = true;
        if (verb == "fail") control.fails = true;
    }
    return control;
}

// Waits as a program that has stopped: no message of its apartment is
// served until the line is gone.
void Hang(const std::string& member) {
    while (ControlOf(member).hangs) Sleep(20);
}

// Waits as a busy host does, its apartment still served.
void Delay(const std::string& member, int milliseconds) {
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
    while (GetTickCount64() < end && ControlOf(member).delayMs > 0) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

std::string Narrow(const OLECHAR* name) {
    std::string text;
    for (; *name; ++name) text += static_cast<char>(*name < 0x80 ? *name : '?');
    return text;
}

class Node final : public ComObject<IDispatch, IID_IDispatch> {
public:
    Node() { ++liveObjects; }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count) *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        if (!names || !ids || count != 1) return E_INVALIDARG;
        const std::string name = Narrow(names[0]);
        for (std::size_t i = 0; i < memberNames.size(); ++i) {
            if (lstrcmpiA(memberNames[i].c_str(), name.c_str()) == 0) {
                ids[0] = static_cast<DISPID>(i + 1);
                return S_OK;
            }
        }
        memberNames.push_back(name);
        ids[0] = static_cast<DISPID>(memberNames.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO* exception,
                                     UINT*) override {
        if (id < 1 || static_cast<std::size_t>(id) > memberNames.size()) return DISP_E_MEMBERNOTFOUND;
        const std::string member = memberNames[static_cast<std::size_t>(id - 1)];
        Log("begin " + member);
        const Control control = ControlOf(member);
        if (control.hangs) Hang(member);
        if (control.delayMs > 0) Delay(member, control.delayMs);
        HRESULT answer = S_OK;
        if (control.fails) {
            if (exception) {
                *exception = {};
                exception->scode = E_FAIL;
                const std::wstring description =
                    std::wstring(member.begin(), member.end()) + L" failed in the slow host";
                exception->bstrDescription = SysAllocString(description.c_str());
            }
            answer = DISP_E_EXCEPTION;
        } else if (result) {
            VariantInit(result);
            result->vt = VT_DISPATCH;
            result->pdispVal = new Node;
        }
        Log("end " + member);
        return answer;
    }

private:
    // The last object gone, the server has served its client.
    void LastReleased() noexcept override {
        if (ControlOf("Release").hangs) {
            Log("begin Release");
            Hang("Release");
            Log("end Release");
        }
        delete this;
        if (--liveObjects == 0) {
            Log("released");
            PostQuitMessage(0);
        }
    }
};

// Turns away as many calls as "busy <n>" says, counted from the line's
// first sight; the count starts again once the line has gone.
class BusyFilter final : public ComObject<IMessageFilter, IID_IMessageFilter> {
public:
    DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) override {
        const int busyCalls = ControlOf("").busyCalls;
        if (busyCalls == 0) rejected_ = 0;
        if (rejected_ >= busyCalls) return SERVERCALL_ISHANDLED;
        ++rejected_;
        Log("rejected");
        return SERVERCALL_RETRYLATER;
    }
    DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK, DWORD, DWORD) override { return static_cast<DWORD>(-1); }
    DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD, DWORD) override { return PENDINGMSG_WAITDEFPROCESS; }

private:
    void LastReleased() noexcept override {}
    int rejected_ = 0;
};

// Lives on main()'s stack; COM's registration holds it for the life of the process.
class Factory final : public ComObject<IClassFactory, IID_IClassFactory> {
public:
    Factory() = default;
    ~Factory() override = default;
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        Log("create");
        // The creation's reference goes once the caller has its own.
        const ComRef<Node> node(new Node);
        return node->QueryInterface(riid, object);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    void LastReleased() noexcept override {}
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    folder = argv[1];
    CLSID served = kSlowHostClsid;
    if (argc > 2 && argv[2][0] == '{') {
        const std::wstring text(argv[2], argv[2] + std::strlen(argv[2]));
        if (FAILED(CLSIDFromString(text.c_str(), &served))) return 2;
    }
    Log("pid " + std::to_string(GetCurrentProcessId()));
    const ComApartment apartment;
    if (FAILED(apartment.Result())) return 1;
    BusyFilter filter;
    IMessageFilter* none = nullptr;
    if (FAILED(CoRegisterMessageFilter(&filter, &none))) return 1;
    {
        Factory factory;
        hosts::builtin::server::ClassObjectRegistration registration;
        if (FAILED(registration.Register(served, &factory))) return 1;
        hosts::builtin::server::RunMessageLoop();
        registration.Revoke();
        hosts::builtin::server::ServeLastCalls(100, 2000);
    }
    CoRegisterMessageFilter(nullptr, nullptr);
    return 0;
}
