' Printing on the printer "PDF" of the settings into a file that cannot be
' written is an error that names the file; nothing is printed as text.
' exit status 1
' ini [Printers]
' ini Printer=PDF
' ini Port=/nonexistent/x.pdf
workfile u 1 3
series x = @trend
print x
