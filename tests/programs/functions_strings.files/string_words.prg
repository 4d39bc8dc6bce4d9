' Run by functions_strings.prg.

' Left, right and middle parts: a count past the end takes the whole text,
' a negative count none; @MID counts from 1 and starts at 1 below that.
= @left("abcdef", 2)
= @left("abcdef", 10)
= @left("abcdef", 0)
= @left("abcdef", -1)
= @left("abcdef")
= @left("", 3)
= @right("abcdef", 2)
= @right("abcdef", 10)
= @right("abcdef", 0)
= @mid("abcdef", 3)
= @mid("abcdef", 3, 2)
= @mid("abcdef", 0, 2)
= @mid("abcdef", 6)
= @mid("abcdef", 7)
= @mid("abcdef", 2, 100)
= @mid("", 1, 1)

' Windows-1252 letters are one character each.
= @left("cafés", 4)
= @right("naïve", 3)
= @length("été")
= @mid("À la carte", 1, 4)

' Lengths, numbers as text and text as numbers.
= @length("abcdef")
= @strlen("")
= @str(1/3)
= @str(-2.5e-20)
= @str(123456789012)
= @str(na)
= @str("7")
= @val("1.5e2")
= @val(" 42 ")
= @val("-0.25")
= @val("NA")
= @val("x")
= @val("")

' Arguments of the wrong kind.
= @left(5, 2)
= @mid(12345, 2)
= @length(12)
= @val(3)
= @str("x")
= @left("abc", 1, 2)
= @mid("abc", 1, 2, 3)
= @isobject(3)

' Dates of an annual workfile from 1990: observation 1 is 1990 and back.
create a 1990 1999
series x = 1
= @otod(1)
= @otod(10)
= @dtoo("1990")
= @dtoo(@otod(7))
= @dtoo(1990)
' @ISOBJECT upper-cases the name.
= @isobject("x")
= @isobject("X")
= @isobject("y")
= @isobject("")

' A quarterly workfile writes its dates with the period.
create q 2000:1 2001:4
= @otod(6)
= @dtoo("2001:3")
