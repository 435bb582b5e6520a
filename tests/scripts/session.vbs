' A VBScript session with the built-in host through "PowerPoint.Application":
' every form in which a script hands over a number or a flag, each checked by
' what the host did with it, read back through the host. Exits with the
' number of checks that failed.
Option Explicit
Dim failures : failures = 0

Sub Check(what, got, want)
    If got = want Then
        WScript.Echo "ok   " & what & ": " & got
    Else
        WScript.Echo "FAIL " & what & ": " & got & ", not " & want
        failures = failures + 1
    End If
End Sub

' The error number of a call that the host must refuse, 0 where it did not.
Function Refusal(ByRef target, member, value)
    On Error Resume Next
    Dim ignored
    Select Case member
        Case "Item" : Set ignored = target.Item(value)
        Case "RGB" : target.RGB = value
        Case "Visible" : target.Visible = value
    End Select
    Refusal = Err.Number
    Err.Clear
End Function

Dim app : Set app = CreateObject("PowerPoint.Application")
Dim slides : Set slides = app.Presentations.Add().Slides

' Slides.Add(index, layout) in every form a script has.
slides.Add 1, 1                     ' VT_I2 both
slides.Add "2", 2                   ' a text, as InputBox gives it
slides.Add 3.0, CByte(3)            ' a double and a byte
slides.Add CLng(4), CCur(4.4)       ' a 32-bit and currency, rounded to 4
slides.Add CSng(2.5), CDbl(5.5)     ' a float rounded to 2, a double rounded to 6
Dim index : index = "6"
slides.Add index, index             ' variables: by reference
Check "slides added", slides.Count, 6
Check "layout of a text", slides.Item(3).Layout, 2
Check "layout of a byte", slides.Item(4).Layout, 3
Check "layout of currency", slides.Item(5).Layout, 4
Check "index of a float 2.5, half to even", slides.Item(2).Layout, 6
Check "layout of a text by reference", slides.Item(6).Layout, 6

' Slides.Item in every form.
Check "Item(2.5) is slide 2", slides.Item(2.5).SlideIndex, 2
Check "Item(3.5) is slide 4", slides.Item(3.5).SlideIndex, 4
Check "Item("" 3 "") is slide 3", slides.Item(" 3 ").SlideIndex, 3
Check "Item(""&H2"") is slide 2", slides.Item("&H2").SlideIndex, 2
Check "Item(CCur(1)) is slide 1", slides.Item(CCur(1)).SlideIndex, 1
Check "Item(CByte(5)) is slide 5", slides.Item(CByte(5)).SlideIndex, 5
Dim n : n = 4
Check "Item(n) by reference", slides.Item(n).SlideIndex, 4
Dim t : t = "1"
Check "Item(t) by reference", slides.Item(t).SlideIndex, 1

' Slides.Range over an array of mixed forms.
Check "Range(Array(1, ""2"", 3.0))", slides.Range(Array(1, "2", 3.0)).Count, 3
Check "Range(""4"")", slides.Range("4").Count, 1

' Colours through RGB.
Dim entry : Set entry = slides.Range(Array(1)).ColorScheme.Colors("1")
entry.RGB = "255"
Check "RGB from a text", entry.RGB, 255
entry.RGB = 16.5
Check "RGB from a double, half to even", entry.RGB, 16
entry.RGB = &HFF00&
Check "RGB from a long", entry.RGB, 65280
entry.RGB = CCur(7.5)
Check "RGB from currency", entry.RGB, 8
entry.RGB = "&HFF"
Check "RGB from a hexadecimal text", entry.RGB, 255

' Visible from a text, a number, a double (false in each, so no window shows).
app.Visible = "False"
Check "Visible from ""False""", app.Visible, False
app.Visible = 0
Check "Visible from 0", app.Visible, False
app.Visible = "0"
Check "Visible from ""0""", app.Visible, False
app.Visible = 0.0
Check "Visible from 0.0", app.Visible, False

' Refusals: a word is a type mismatch (13), a number too large an overflow (6).
Check "Item(""two"") refused", Refusal(slides, "Item", "two"), 13
Check "Item(1E10) refused", Refusal(slides, "Item", 1E10), 6
Check "RGB = ""red"" refused", Refusal(entry, "RGB", "red"), 13
Check "RGB = 1E20 refused", Refusal(entry, "RGB", 1E20), 6
Check "Visible = ""maybe"" refused", Refusal(app, "Visible", "maybe"), 13
Check "nothing added by the refusals", slides.Count, 6
Check "RGB kept", entry.RGB, 255

app.Quit
WScript.Quit failures
