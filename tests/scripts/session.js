// A JScript session with the built-in host through "PowerPoint.Application":
// the forms in which a script hands over a number or a flag (JScript has
// 32-bit integers, doubles, texts and Booleans), each checked by what the
// host did, read back through the host. Exits with the number of checks that
// failed.
var failures = 0;

function check(what, got, want) {
    if (got == want) {
        WScript.Echo("ok   " + what + ": " + got);
    } else {
        WScript.Echo("FAIL " + what + ": " + got + ", not " + want);
        failures++;
    }
}

// The error number of a call that the host must refuse (as a 32-bit code's
// low 16 bits), 0 where it did not.
function refusal(call) {
    try {
        call();
    } catch (e) {
        return e.number & 0xFFFF;
    }
    return 0;
}

var app = new ActiveXObject("PowerPoint.Application");
var slides = app.Presentations.Add().Slides;

slides.Add(1, 1);         // VT_I4 both
slides.Add("2", 2);       // a text, as a form field gives it
slides.Add(3.0, 3);       // 3.0 is an integer to JScript
slides.Add(2.5, 4.5);     // doubles: index 2, layout 4
slides.Add(5, "5");
check("slides added", slides.Count, 5);
check("layout of a text", slides.Item(3).Layout, 2);
check("doubles 2.5 and 4.5, half to even: slide 2, layout 4", slides.Item(2).Layout, 4);
check("layout from a text", slides.Item(5).Layout, 5);

check("Item(1.5) is slide 2", slides.Item(1.5).SlideIndex, 2);
check("Item(3.5) is slide 4", slides.Item(3.5).SlideIndex, 4);
check("Item(\"3\") is slide 3", slides.Item("3").SlideIndex, 3);
check("Item(\" 4 \") is slide 4", slides.Item(" 4 ").SlideIndex, 4);
check("Item(\"1e0\") is slide 1", slides.Item("1e0").SlideIndex, 1);
check("Range(\"2\")", slides.Range("2").Count, 1);
check("Range(2.0)", slides.Range(2.0).Count, 1);

var entry = slides.Range(1).ColorScheme.Colors(2.0);
entry.RGB = "65280";
check("RGB from a text", entry.RGB, 65280);
entry.RGB = 255.5;
check("RGB from a double, half to even", entry.RGB, 256);
entry.RGB = 254.5;
check("RGB from another double", entry.RGB, 254);

app.Visible = false;
check("Visible from false", app.Visible, false);
app.Visible = "false";
check("Visible from \"false\"", app.Visible, false);
app.Visible = 0;
check("Visible from 0", app.Visible, false);
app.Visible = 0.0;
check("Visible from 0.0", app.Visible, false);

// 0x80020005 is the type mismatch, 0x8002000A the overflow; JScript keeps
// their low 16 bits or its own numbers for them (13, 6).
var mismatch = refusal(function () { slides.Item("two"); });
check("Item(\"two\") refused as a type mismatch", mismatch == 5 || mismatch == 13, true);
var overflow = refusal(function () { slides.Item(1e10); });
check("Item(1e10) refused as an overflow", overflow == 10 || overflow == 6, true);
var word = refusal(function () { entry.RGB = "red"; });
check("RGB = \"red\" refused as a type mismatch", word == 5 || word == 13, true);
check("nothing added by the refusals", slides.Count, 5);
check("RGB kept", entry.RGB, 254);

app.Quit();
WScript.Quit(failures);
