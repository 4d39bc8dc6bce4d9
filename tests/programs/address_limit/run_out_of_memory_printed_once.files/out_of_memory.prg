create u 10
vector(2147483647) big
statusline not reached
