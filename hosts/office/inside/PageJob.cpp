// The page job: the host's changes to a document's pages made inside the
// office's process, a whole change in one call from the host instead of a
// call per page and shape. Loaded by the host into an office it started
// (InsideOffice); its one export is the factory the office's loader asks for.
#include "hosts/office/PageWork.h"
#include "hosts/office/inside/PageJobArguments.h"

#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/lang/XSingleComponentFactory.hpp>
#include <com/sun/star/task/XJob.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XModifyBroadcaster.hpp>
#include <com/sun/star/util/XModifyListener.hpp>
#include <cppuhelper/factory.hxx>
#include <cppuhelper/implbase1.hxx>

#include <exception>
#include <map>

namespace hosts::office::inside {

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY_THROW;

namespace {

// The call's arguments by name.
class Arguments {
public:
    // A name given twice keeps its last value.
    explicit Arguments(const Sequence<css::beans::NamedValue>& arguments) {
        for (const css::beans::NamedValue& each : arguments) values_[each.Name] = each.Value;
    }
    // For arguments the call cannot do without: one that is missing (an empty Any) or of a type
    // that does not convert fails the extraction, and the exception carries its name.
    template <class T>
    T Get(const char* name) const {
        T value{};
        if (!(Find(name) >>= value))
            throw css::lang::IllegalArgumentException(rtl::OUString::createFromAscii(name), {}, 0);
        return value;
    }
    // A failed extraction leaves the default untouched, so a missing argument and one of the wrong
    // type both give it.
    template <class T>
    T GetOr(const char* name, T otherwise) const {
        Find(name) >>= otherwise;
        return otherwise;
    }

private:
    Any Find(const char* name) const {
        const auto found = values_.find(rtl::OUString::createFromAscii(name));
        return found == values_.end() ? Any() : found->second;
    }
    std::map<rtl::OUString, Any> values_;
};

// Picks the change by the operation's name and reads that operation's arguments. Runs inside
// execute, which has by then dealt with the lock and the listener and undoes both if this throws.
Any Operate(const Arguments& arguments) {
    const rtl::OUString operation = arguments.Get<rtl::OUString>(kOperation);
    if (operation.equalsAscii(kColours)) {
        ApplyColours(FactoryRef(arguments.Get<Reference<css::frame::XModel>>(kDocument), UNO_QUERY_THROW),
                     ColourChange{.pages = arguments.GetOr<PropertiesList>(kPages, {}),
                                  .fill = arguments.GetOr<sal_Int32>(kFill, 0),
                                  .shapes = arguments.GetOr<PropertiesList>(kShapes, {}),
                                  .textColour = arguments.GetOr<sal_Int32>(kTextColour, 0)});
        return Any();
    }
    if (operation.equalsAscii(kInsertPage)) {
        // kAfter has no default: a missing one throws instead of passing for 0, which would insert
        // after the first page.
        const NewPage made = InsertPage(arguments.Get<Reference<css::drawing::XDrawPages>>(kDrawPages),
                                        Reference<css::drawing::XDrawPageDuplicator>(
                                            arguments.Get<Reference<css::frame::XModel>>(kDocument), UNO_QUERY_THROW),
                                        arguments.GetOr<PageRef>(kFirst, {}), arguments.Get<sal_Int32>(kAfter),
                                        arguments.Get<sal_Int16>(kLayout));
        // The order is part of the answer: the new page, then the moved first one. The length
        // stays two even when the second is empty.
        const PageRef both[] = {made.page, made.movedFirst};
        return Any(Sequence<PageRef>(both, 2));
    }
    if (operation.equalsAscii(kTextShapes)) {
        const auto pages = arguments.Get<Sequence<PageRef>>(kSearched);
        const bool titles = arguments.GetOr<sal_Bool>(kTitles, false);
        Sequence<PropertiesList> found(pages.getLength());
        // Filled in the order of the pages, so that answer i belongs to page i; a page without
        // matching shapes keeps its place with an empty sequence.
        PropertiesList* each = found.getArray();
        for (const PageRef& page : pages) {
            const TextShapes shapes = FindTextShapes(page, titles);
            *each++ = PropertiesList(shapes.data(), static_cast<sal_Int32>(shapes.size()));
        }
        return Any(found);
    }
    throw css::lang::IllegalArgumentException(operation, {}, 0);
}

// Holds no fields: what a call needs comes with its arguments, and nothing is left in the job for
// the next one.
class PageJob final : public cppu::WeakImplHelper1<css::task::XJob> {
public:
    Any SAL_CALL execute(const Sequence<css::beans::NamedValue>& values) override {
        try {
            const Arguments arguments(values);
            const auto document = arguments.Get<Reference<css::frame::XModel>>(kDocument);
            const auto listener = arguments.GetOr<Reference<css::util::XModifyListener>>(kListener, {});
            // Queried before anything is changed, so that a document without this interface fails
            // the call with nothing to undo.
            const Reference<css::util::XModifyBroadcaster> broadcaster(document, UNO_QUERY_THROW);
            const bool lock = arguments.GetOr<sal_Bool>(kLock, false);
            // Outside the inner try: if locking itself fails, restore does not run and no unlock
            // is made for a lock that was never taken.
            if (lock) document->lockControllers();
            // True once the listener has really been taken off. If the removal throws, restore
            // must not add the listener, which could then be registered twice.
            bool quiet = false;
            // However the change ends, the listener is back; the lock stays only when it succeeded.
            const auto restore = [&](bool succeeded) {
                // Office exceptions stop here, so that in the failure path the change's own
                // exception is the one passed on.
                try {
                    if (quiet) broadcaster->addModifyListener(listener);
                    if (lock && !succeeded) document->unlockControllers();
                } catch (const css::uno::Exception&) {
                    // The document has gone: there is nothing left to restore.
                }
            };
            Any result;
            try {
                if (listener.is()) {
                    broadcaster->removeModifyListener(listener);
                    quiet = true;
                }
                // The lock and the removal both precede this, so the views wait and the listener
                // hears nothing while the change is made.
                result = Operate(arguments);
            } catch (...) {
                restore(false);
                throw;
            }
            // The listener goes back before the answer is returned, so it hears changes made after
            // this call; a lock taken above is now the caller's to release.
            restore(true);
            return result;
        } catch (const css::uno::RuntimeException&) {
            // IllegalArgumentException among them.
            throw;
        } catch (const css::uno::Exception& e) {
            // Only the message is carried over; the caller sees a RuntimeException whatever the
            // original type was. Runtime exceptions were caught above and keep theirs.
            throw css::uno::RuntimeException(e.Message);
        } catch (const std::exception& e) {
            // Nothing but the office's exceptions may cross into the office.
            throw css::uno::RuntimeException(rtl::OUString::createFromAscii(e.what()));
        } catch (...) {
            // Reached by anything thrown that is neither an office exception nor a std::exception,
            // which leaves no message to pass on.
            throw css::uno::RuntimeException("The page job failed");
        }
    }
};

// The new object starts with no references; the returned Reference takes the first and so owns it.
// The cast names one base, through which the conversion to XInterface is made.
Reference<css::uno::XInterface> SAL_CALL MakePageJob(const Reference<css::uno::XComponentContext>&) {
    return static_cast<cppu::OWeakObject*>(new PageJob);
}

}  // namespace

}  // namespace hosts::office::inside

// Found by its plain C name, hence extern "C", and visible even when the library hides its symbols
// by default. Gives a factory that calls MakePageJob for each instance, or null for an
// implementation name other than the job's.
extern "C" __attribute__((visibility("default"))) void* component_getFactory(const char* implementationName, void*,
                                                                             void*) {
    using namespace hosts::office::inside;
    if (rtl::OUString::createFromAscii(implementationName) != rtl::OUString::createFromAscii(kImplementationName))
        return nullptr;
    const Reference<css::lang::XSingleComponentFactory> factory =
        cppu::createSingleComponentFactory(MakePageJob, rtl::OUString::createFromAscii(kImplementationName), {});
    if (!factory.is()) return nullptr;
    // The local Reference gives up its count on return. This extra one keeps the factory alive
    // behind the raw pointer and belongs to the caller, who must release it.
    factory->acquire();
    return factory.get();
}
