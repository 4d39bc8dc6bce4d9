' MERGE of a graph and a series merges nothing: the list mixes two types of
' object, and the run stops there.
' exit status 1
create u 1 10
series x = @trend
graph gr1 x
merge x gr1
statusline never shown
