Option Explicit
Dim x
x = 1
