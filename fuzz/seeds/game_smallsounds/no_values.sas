0
Dance  1 2 3 0
Walk  -4 5 6 1  7 8 9 0
END
